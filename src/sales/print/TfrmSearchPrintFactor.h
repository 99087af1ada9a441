#pragma once
#include "forms/TfrmBaseSearch.h"

class QPushButton;
class TPrintFactor;

// The print formats of a title: picks one, adds a copy of one under a new
// name, renames or deletes one (the system formats stay).
class TfrmSearchPrintFactor : public TfrmBaseSearch {
  Q_OBJECT
 public:
  TfrmSearchPrintFactor(TPrintFactor* owner, QWidget* parent = nullptr);

  QPushButton* btnNew;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QString sID, sCName, sFileName;

  void popSelectClick() override;
  void Requery();
  // The three commands on the current format; true when the list changed.
  bool NewFormat();
  bool EditFormat();
  bool DeleteFormat();

  // A new format: a copy of the current one's template under a new name. The
  // new id is the largest + 1 under a lock; a copy never overwrites a file.
  // False (with its message) when it could not be made.
  bool AddFormat(const QString& sNewName);
  bool RenameFormat(const QString& sNewName);
  // The name dialog; replaceable by tests. True with the name when confirmed.
  static std::function<bool(QWidget* parent, const QString& baseName, QString& name)> AskName;

 protected:
  void FormShow() override;

 private:
  TPrintFactor* m_owner;
};
