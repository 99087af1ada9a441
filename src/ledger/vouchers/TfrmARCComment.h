#pragma once
#include "forms/TfrmBaseDialog.h"

class QLineEdit;
class TDocLinesModel;

// The line-comment dialog: the description of one voucher line, with the
// neighbouring lines' descriptions (PgUp, PgDn) offered as text.
class TfrmARCComment : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmARCComment(TDocLinesModel* lines, QWidget* parent = nullptr);
  QLineEdit* edComment;
  qint64 sID_DocumentDetail = 0;
  bool bFirstPressPgUP = false;
  void PgUp();
  void PgDn();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TDocLinesModel* m_lines;
  int m_row = -1;
};
