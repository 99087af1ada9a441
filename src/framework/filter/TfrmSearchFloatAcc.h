#pragma once
#include "db/SqlParams.h"
#include "forms/TfrmBaseSearch.h"

// The floating (second detail) accounts: those used under one first detail
// account when a scope is set, else every one.
class TfrmSearchFloatAcc : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchFloatAcc(QWidget* parent = nullptr);

  QString sSQL;          // the list's statement
  SqlParams sSQLParams;  // its bound scope
  QString sOrder;        // its ordering
  QString sK = QStringLiteral("0");
  QString sM = QStringLiteral("0");
  QString sT1 = QStringLiteral("0");
  QString sFloatTafsiliCode = QStringLiteral("0");
  QString sFloatTafsiliName;

  // True when any of sK, sM, sT1 is set.
  bool Scoped() const;

  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;
};
