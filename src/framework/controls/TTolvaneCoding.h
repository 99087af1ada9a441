#pragma once
#include <QFrame>
#include <QString>

class QLineEdit;
class QPushButton;

// The four-part account-code box (general, subsidiary, first and second detail
// account) with a search button. It does not query anything by itself: the
// hosting form answers OnClickSearchBtn with the account lookup. While the focus
// is in one of its parts they show the colour of an entered box, as the date
// boxes and edit boxes do; otherwise each part its own pale shade.
class TTolvaneCoding : public QFrame {
  Q_OBJECT
 public:
  explicit TTolvaneCoding(QWidget* parent = nullptr);

  QLineEdit* edKolCode;
  QLineEdit* edMoeenCode;
  QLineEdit* edTaf1;
  QLineEdit* edTaf2;
  QPushButton* btnSearch;

  // A part's text; "0" when it is blank. A non-blank text comes back unchanged.
  QString KolCode() const;
  QString MoeenCode() const;
  QString Taf1Code() const;
  QString Taf2Code() const;
  void SetKolCode(const QString& s);
  void SetMoeenCode(const QString& s);
  void SetTaf1Code(const QString& s);
  void SetTaf2Code(const QString& s);

  // Sets all four parts to "0".
  void Clear();
  // The four texts as they are, joined with "-" (Kol-Moeen-Taf1-Taf2).
  QString GetCodeing() const;
  // Name of the account the parts name, through the account look-up service.
  QString HesabName() const;

 signals:
  // The search button, or Enter in an empty general-account box.
  void OnClickSearchBtn();
  // The user typed in one of the parts (the host shows the account's name).
  void CodeEdited();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QLineEdit* nextPart(QLineEdit* part) const;
};
