#pragma once
#include <QFrame>
#include <QString>

class QPushButton;
class TEditBox;

// A read-only field showing the name of a picked item (cost centre, store, ...)
// with its code kept beside it; the hosting form answers OnClickSearchBtn with a
// search pop-up and writes the pick back.
class TTolvanePNLValue : public QFrame {
  Q_OBJECT
 public:
  explicit TTolvanePNLValue(QWidget* parent = nullptr);

  TEditBox* edValue;
  QPushButton* btnSearch;
  QString sCodeValue = QStringLiteral("0");

 signals:
  // The search button, or Enter or Down in an empty field.
  void OnClickSearchBtn();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};
