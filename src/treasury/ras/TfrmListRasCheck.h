#pragma once
#include <QList>
#include <functional>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseTolvane.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// The saved ras lists as cards, one per list: the sum of its amounts, its ras
// sentence, description, base date and number of checks. Enter (or a card's
// "جزئیات") opens the current card's list, Insert (or "جدید") starts a new
// list, Delete (or a card's "حذف") deletes it, Esc closes.
class TfrmListRasCheck : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmListRasCheck(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QPushButton* btnNew;
  QScrollArea* ScrollCards;
  QWidget* pnlCards;
  QLabel* lblEmpty;
  QList<QFrame*> Cards;
  TADOQuery ADOQ_Header;

  std::function<void()> OnNew;
  std::function<void(qint64 iListID)> OnDetail, OnDelete;

  // Builds the cards again from ADOQ_Header; the current card stays where it can.
  void FillCards();
  int CurrentCard() const { return m_current; }
  void SetCurrentCard(int index);
  // The list number a card holds, 0 for none.
  qint64 CardListID(int index) const;
  // The texts of a card's values in card order (for the tests and the look).
  QStringList CardTexts(int index) const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QFrame* makeCard(int row);
  void detail();
  void remove();
  int m_current = -1;
};
