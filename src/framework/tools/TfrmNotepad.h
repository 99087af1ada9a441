#pragma once
#include <QDialog>
#include <QString>

#include "db/TADOQuery.h"

class QAction;
class QLabel;
class QScrollArea;
class QStatusBar;
class QTextBlock;
class QTextEdit;
class QToolButton;
class TDMMain;

// A report's formatted note, kept in tbl_ReportNote per financial year and
// report. The owner (the report window) sets FReportNameIdentity (the row key)
// and FReportName (the shown title) before showing it; the note is read on the
// first showing. The rich text is stored as HTML (UTF-8) in FormattedText, NULL
// for an empty note.
class TfrmNotepad : public QDialog {
  Q_OBJECT
 public:
  static constexpr int SCROLL_STEP = 30;

  // dm: the data module whose company connection and year are used (default: DMMain).
  explicit TfrmNotepad(QWidget* parent = nullptr, TDMMain* dm = nullptr);

  QString FReportNameIdentity;
  QString FReportName;
  int FNumberOfShow = 0;
  TADOQuery ADOQList;

  QTextEdit* RichEditNote;
  QScrollArea* sbTools;
  QStatusBar* StatusBar1;

  QAction* actNew;        // Ctrl+N
  QAction* actOpen;       // Ctrl+O
  QAction* actSave;       // Ctrl+S
  QAction* actExport;
  QAction* actFont;
  QAction* actColor;
  // The editor reads right to left: the left-align image puts the lines on the
  // left (right-justified in the editor's terms), the right-align image on the right.
  QAction* actAlignLeft;
  QAction* actAlignRight;
  QAction* actAlignCenter;
  QAction* actBold;       // Ctrl+B
  QAction* actItalic;     // Ctrl+I
  QAction* actUnderline;  // Ctrl+U
  QAction* actStrikeOut;
  QAction* actCut;        // Ctrl+X
  QAction* actCopy;       // Ctrl+C
  QAction* actPaste;      // Ctrl+V
  QAction* actClose;      // Esc
  // the editor's pop-up menu
  QAction* popSave;   // Ctrl+S
  QAction* popCut;    // Ctrl+X
  QAction* popCopy;   // Ctrl+C
  QAction* popPaste;  // Ctrl+P
  QAction* popClose;  // Esc

  // Reads the note of the working year and FReportNameIdentity into the editor.
  // Errors (query, year) raise to the caller.
  void LoadNoteFromDatabase();
  // Saves the note (one row per year and report; NULL when the editor is empty).
  // Shows the outcome; true when saved. Refused until the stored note was read.
  bool sbtnFileSaveClick();
  // The commands.
  void NewNote();
  bool OpenTextFile();    // true when a file was loaded
  bool ExportTextFile();  // true when written
  void ChooseFont();
  void ChooseColor();
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);
  void SetStrikeOut(bool on);
  // Paragraph alignment of the selection by where the lines are shown:
  // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
  void SetParagraphAlignment(Qt::Alignment shown);
  // Where a paragraph's lines are shown (left, right, centre or justified).
  static Qt::Alignment visualAlignmentOf(const QTextBlock& block);

  bool Modified() const;
  // Asks to save a modified note; true when the window may close (saved, or the
  // user declined). The report window calls it before it goes.
  bool ConfirmClose();

  // The three status panels.
  QString PanelText(int panel) const;
  void UpdateStatusBar();
  // The style and alignment actions follow the selection.
  void UpdateActions();

  // The stored form of a note and back.
  static QByteArray NoteBytes(const QTextEdit* editor);
  static void LoadNoteBytes(QTextEdit* editor, const QByteArray& bytes);
  // "name" -> "name.txt" when it has no extension.
  static QString WithTextExtension(const QString& fileName);

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TDMMain* data() const;
  SqlParams keyParams() const;
  void setDefaultDirection();
  QToolButton* toolButton(QAction* a);

  TDMMain* m_dm;
  QLabel* m_panels[3];
  bool m_closeConfirmed = false;
  bool m_loaded = false;  // the stored note was read
};
