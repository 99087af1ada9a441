#pragma once
#include <QAbstractScrollArea>
#include <QDialog>
#include <QTimer>
#include <memory>

class QLabel;
class QToolBar;
class TPreparedReport;
class TReport;
class TReportPreparation;

// The pages of a report one under another, painted as they come into view.
class TReportPageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TReportPageView(QWidget* parent = nullptr);
  void setReport(std::shared_ptr<TPreparedReport> report);
  // Pages that may be shown (the last one being laid out is left out).
  void setPageCount(int n);
  int pageCount() const { return m_pages; }
  void setZoom(double zoom);
  double zoom() const { return m_zoom; }
  // The page whose top is nearest the top of the view, from 0.
  int currentPage() const;
  void showPage(int page);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QSizeF pageSizePx() const;
  void updateScrollBars();
  std::shared_ptr<TPreparedReport> m_report;
  int m_pages = 0;
  double m_zoom = 1.0;
};

// The print preview: pages show as soon as they are laid out, while the
// report's rows are still being read; print and PDF lay out the rest first.
class TfrmReportPreview : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmReportPreview(TReport& report, QWidget* parent = nullptr);
  ~TfrmReportPreview() override;

  // Lays out every remaining page now.
  void FinishPreparation();
  bool PreparationDone() const;
  // Pages on view so far.
  int ShownPages() const;
  std::shared_ptr<TPreparedReport> Prepared() const;
  TReportPageView* PageView() const { return m_view; }
  QString PageCounterText() const;

  bool PrintReport();
  bool SaveAsPdf(const QString& path);

 signals:
  void pagesShown(int pages);

 private:
  void prepareMore();
  void updateCounter();
  TReport& m_report;
  std::unique_ptr<TReportPreparation> m_prep;
  TReportPageView* m_view = nullptr;
  QLabel* m_counter = nullptr;
  QToolBar* m_bar = nullptr;
  QTimer m_timer;
};
