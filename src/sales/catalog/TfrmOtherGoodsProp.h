#pragma once
#include <QString>
#include <QStringList>

#include "forms/TfrmBaseDialog.h"

class QLabel;
class QPushButton;
class TEditBox;

// The further properties of a goods item or service: the linked account (into
// which an invoice posts the item's amount) and, for goods, five free properties.
class TfrmOtherGoodsProp : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmOtherGoodsProp(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  TEditBox* edHesabCode;  // the four parts joined by "-", read-only
  QPushButton* btnSearchHesab;
  TEditBox* edHesabName;
  QWidget* pnlProps;  // the five properties (goods only)
  TEditBox* edOther[5];

  // The linked account's parts; "0" in all of them means none.
  QString sKol = QStringLiteral("0"), sMoeen = QStringLiteral("0"), sTaf1 = QStringLiteral("0"),
          sTaf2 = QStringLiteral("0");

  void SetAccount(const QString& k, const QString& m, const QString& t1, const QString& t2, const QString& name);
  // The account parts, the name and the five properties, to keep and put back.
  QStringList Values() const;
  void SetValues(const QStringList& values);
  void Clear();

 public slots:
  // The account lookup over all accounts.
  void btnSearchHesabClick();
};
