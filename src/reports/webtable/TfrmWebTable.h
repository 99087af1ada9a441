#pragma once
#include "forms/TfrmBaseTolvane.h"

class QFrame;
class QPushButton;
class QWebEngineView;
class TWebTable;

// The window of a web print: the page in a browser and "چاپ گزارش" under it,
// which asks the page to print itself. Its first showing has the table built.
class TfrmWebTable : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmWebTable(TWebTable* AOwner, QWidget* parent = nullptr);

  QFrame* pnlMain;
  QWebEngineView* EdgeBrowser;
  QFrame* pnlFooter;
  QPushButton* btnPrint;
  bool FIsShowen = false;

  // "window.print();" in the page; the page's request is answered by the printer.
  void btnPrintClick();

 protected:
  void FormShow() override;

 private:
  TWebTable* m_owner;
};
