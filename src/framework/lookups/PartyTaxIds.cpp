#include "lookups/PartyTaxIds.h"

namespace PartyTaxIds {

QString PersonTypeName(int personType) {
  switch (personType) {
    case 1: return QStringLiteral("شخص حقیقی");
    case 2: return QStringLiteral("شخص حقوقی");
    case 3: return QStringLiteral("مشارکت مدنی");
    case 4: return QStringLiteral("اتباع خارجی");
    default: return QString();
  }
}

QString Digits(const QString& typed, bool* ok) {
  QString s = typed.trimmed();
  bool digits = true;
  for (QChar& c : s) {
    if (c.isDigit() && c.unicode() > 127) c = QChar('0' + c.digitValue());
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) digits = false;
  }
  if (ok) *ok = digits;
  return s;
}

namespace {

// The national code of a natural person has 10 digits; the national id of a
// legal person and of a civil partnership 11; a foreign national's code 10
// to 12.
bool meliLengthOk(int personType, int n, QString* rule) {
  switch (personType) {
    case 2:
    case 3: *rule = QStringLiteral("11 رقم"); return n == 11;
    case 4: *rule = QStringLiteral("10 تا 12 رقم"); return n >= 10 && n <= 12;
    default: *rule = QStringLiteral("10 رقم"); return n == 10;
  }
}

}  // namespace

QString Check(int personType, const QString& codeMeli, const QString& shenaseMeli, const QString& codePosti,
              const QString& codeShobe) {
  if (personType < 1 || personType > 4) personType = 1;  // no type counts as a natural person
  struct Box {
    QString name, text;
  };
  const Box boxes[] = {{QStringLiteral("کد ملی"), codeMeli},
                       {QStringLiteral("شناسه ملی"), shenaseMeli},
                       {QStringLiteral("کد پستی"), codePosti},
                       {QStringLiteral("کد شعبه"), codeShobe}};
  QString value[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    value[i] = Digits(boxes[i].text, &ok);
    if (!ok) return boxes[i].name + QStringLiteral(" فقط رقم می پذیرد");
  }
  QString rule;
  if (!value[0].isEmpty() && !meliLengthOk(personType, int(value[0].size()), &rule))
    return QStringLiteral("کد ملی %1 باید %2 باشد").arg(PersonTypeName(personType), rule);
  // a legal person's or a partnership's national id is its economic code too
  if ((personType == 2 || personType == 3) && !value[1].isEmpty() && value[1].size() != 11)
    return QStringLiteral("شناسه ملی %1 باید 11 رقم باشد").arg(PersonTypeName(personType));
  if (!value[2].isEmpty() && value[2].size() != 10) return QStringLiteral("کد پستی باید 10 رقم باشد");
  return QString();
}

}  // namespace PartyTaxIds
