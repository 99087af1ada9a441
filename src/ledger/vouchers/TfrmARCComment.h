#pragma once
#include "forms/TfrmBaseDialog.h"

class QLineEdit;
class QPushButton;
class TDocLinesModel;

// The line-comment dialog: the description of one voucher line, with the
// neighbouring lines' descriptions (PgUp, PgDn) and the standard comments
// (Enter in the empty box, Down, or the search button) offered as text.
class TfrmARCComment : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmARCComment(TDocLinesModel* lines, QWidget* parent = nullptr);
  QLineEdit* edComment;
  QPushButton* btnSearch;
  QPushButton* btnDefine;  // "تعریف شرح ها": the standard comments list
  QPushButton* btnNext;
  QPushButton* btnPrior;
  qint64 sID_DocumentDetail = 0;
  bool bFirstPressPgUP = false;
  void PgUp();
  void PgDn();
  // The standard-comment lookup beside the dialog; a choice goes into the box.
  void SearchComment();
  // Where the lookup of size `search` opens: its right edge on the box's,
  // under the dialog's frame, or over it when the screen has no room below,
  // or beside it; never over the dialog's box and buttons.
  static QPoint SearchPlace(const QRect& dialogFrame, const QRect& box, const QSize& search, const QRect& screen);
  // The standard comments list; the dialog stays open behind it.
  void DefineComments();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TDocLinesModel* m_lines;
  int m_row = -1;
};
