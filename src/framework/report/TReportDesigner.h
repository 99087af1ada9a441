#pragma once
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "report/ReportTemplate.h"

class QFormLayout;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TReport;
class TReportDesignCanvas;

// The template designer: the template's bands and objects in a tree and on a
// canvas (click to select, drag to move, drag a corner or a band's lower edge to
// resize), a property editor for the selection, and a live preview over the
// report's bound rows. Saves the same XML the engine reads.
class TReportDesigner : public QDialog {
  Q_OBJECT
 public:
  TReportDesigner(TReport& report, QWidget* parent = nullptr);
  ~TReportDesigner() override;

  // The selected band or object; nullptr while the page itself is selected.
  TReportObject* selected() const { return m_selected; }
  void select(TReportObject* obj);
  bool selectByName(const QString& name);

  TReportBand* addBand(TReportBandType type);
  // Adds an object of that kind to the selected band (or the one holding the selection).
  TReportObject* addObject(TReportObjectKind kind);
  void deleteSelected();
  // Saves to the report's file (asks for a name when it has none); false when it failed.
  bool save();
  bool saveAs();
  bool isModified() const { return m_modified; }

  // Call after changing the template from outside the editor widgets.
  void templateChanged();
  // Refreshes the preview now (it otherwise follows changes after a short pause).
  void refreshPreview();
  int previewPageCount() const { return m_previewPages; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void buildUi();
  void rebuildTree();
  void rebuildProperties();
  void changed(bool structure = false);
  bool confirmClose();
  QString uniqueName(const QString& prefix) const;

  TReport& m_report;
  TReportObject* m_selected = nullptr;
  bool m_modified = false;
  bool m_closing = false;
  int m_previewPages = 0;

  QTreeWidget* m_tree = nullptr;
  TReportDesignCanvas* m_canvas = nullptr;
  QScrollArea* m_canvasScroll = nullptr;
  QTabWidget* m_tabs = nullptr;
  QLabel* m_preview = nullptr;
  QLabel* m_previewInfo = nullptr;
  QSpinBox* m_previewPage = nullptr;
  QWidget* m_propHost = nullptr;
  QFormLayout* m_props = nullptr;
  QTimer m_previewTimer;
  bool m_updatingTree = false;

  friend class TReportDesignCanvas;
};
