#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"
#include "forms/TfrmBaseSearch.h"

class QLineEdit;
class TEditBox;

// The list of ready-made descriptions.
class TfrmComment : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmComment(TBaseEntity* owner);

  TEditBox* edComment;
};

// Standard comments (tbl_Comment).
class TComment : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;

 private:
  TfrmComment* f() const { return form<TfrmComment>(); }
};

// The pop-up that picks a standard comment «جستجوی توضیحات». Every dialog
// opens it through PickInto, so it never covers the dialog it serves.
class TfrmSearchComment : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchComment(QWidget* parent = nullptr);

  // Opens the search for a dialog's description box, where Place says; a
  // comment chosen goes into the box. True when one was chosen.
  static bool PickInto(QWidget* dialog, QLineEdit* box);
  // Where a search of size `search` opens: its right edge on the box's, under
  // the dialog's frame, or over it when the screen has no room below, or
  // beside it; never over the dialog's box and buttons.
  static QPoint Place(const QRect& dialogFrame, const QRect& box, const QSize& search, const QRect& screen);

 protected:
  void FormShow() override;
  void edSearchChange() override;
};
