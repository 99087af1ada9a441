#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "db/SqlParams.h"

class TfrmBaseEntity;

// Mode of a list window's data-entry panel.
enum TDataEntry { tInsert = 0, tEdit = 1 };

// Operations the list window asks the entity about before starting them, so it can check
// the user's rights per operation.
enum class TEntityOperation { Add, Edit, Delete };

class TBaseEntity;
// Makes the list window of an entity (the entity is its owner).
using TTypeBaseForm = std::function<TfrmBaseEntity*(TBaseEntity* owner)>;

// Base of every code-table entity. The list window calls the ten operations
// below at fixed moments; an entity overrides them with its SQL, its field
// mapping and its checks, calling the base operation first.
class TBaseEntity : public QObject {
  Q_OBJECT
 public:
  explicit TBaseEntity(QObject* parent = nullptr);
  ~TBaseEntity() override;

  TfrmBaseEntity* frmEntity = nullptr;  // the list window while it is shown
  TDataEntry DataEntryMode = tInsert;
  QString sTitle;                       // the window's header text

  // 1: the list opens; fill frmEntity->ADOQList (OpenList does it).
  virtual void FillADOQuery();
  // 2: a new row is saved (through SaveData).
  virtual void InsertRow();
  // 3: an edited row is saved (through SaveData).
  virtual void EditRow();
  // 4: before the window is created; False opens nothing.
  virtual bool CheckAccessibility();
  // 5: editing starts: the current row into the entry panel.
  virtual void FillDataEntry();
  // 6: deleting the current row was confirmed.
  virtual void DeleteRow();
  // 7: print preview (True) or template design (False).
  virtual void PrintPreview(bool bPreview);
  // 8: the search box's value changed.
  virtual void Search();
  // 9: the entry panel opens or is cleared for the next row: enable the entry
  // controls for the mode and focus the first.
  virtual void SetFocuseForm();
  // 10: a save was asked for; False stops it (the override shows its message).
  virtual void ValidateFormValue(bool& bResalut);

  // Asked before add, edit and delete start; False does nothing more (the
  // override shows its message). The base allows every operation.
  virtual bool CheckOperationAccess(TEntityOperation op);

  // Opens the list window modally: nothing when CheckAccessibility refuses.
  void ListForm(const TTypeBaseForm& TfrmEntityClass);
  template <class Form>
  void ListForm() {
    ListForm([](TBaseEntity* owner) -> TfrmBaseEntity* { return new Form(owner); });
  }
  // InsertRow in tInsert, EditRow in tEdit.
  void SaveData();
  void RefreshRows() {}

  // Fills the list window's query on the company connection and shows its rows.
  void OpenList(const QString& sql, const SqlParams& params = {});
  template <class Form>
  Form* form() const {
    return static_cast<Form*>(frmEntity);
  }
};
