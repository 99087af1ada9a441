#include "app/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The program's words for the standard buttons and the keys' names, whatever Qt's file says.
class TButtonWords : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    // Keys by the names a Persian keyboard user calls them; Qt's file says
    // "بازگشت" (the Back button's word) for Enter and "دگرساز" for Alt.
    static const QHash<QByteArray, QString> keys = {
        {"QShortcut\nReturn", QStringLiteral("اینتر")},      {"QShortcut\nEnter", QStringLiteral("اینتر")},
        {"QShortcut\nAlt", QStringLiteral("آلت")},           {"QFileDialog\nAlt+Left", QStringLiteral("آلت+چپ")},
        {"QFileDialog\nAlt+Right", QStringLiteral("آلت+راست")}, {"QFileDialog\nAlt+Up", QStringLiteral("آلت+بالا")},
    };
    const QString key = keys.value(QByteArray(context) + '\n' + QByteArray(source));
    if (!key.isEmpty()) return key;
    static const QHash<QByteArray, QString> words = {
        {"OK", QStringLiteral("تایید")},       {"&OK", QStringLiteral("&تایید")},
        {"Cancel", QStringLiteral("انصراف")},  {"&Cancel", QStringLiteral("&انصراف")},
        {"Yes", QStringLiteral("بله")},        {"&Yes", QStringLiteral("&بله")},
        {"No", QStringLiteral("خیر")},         {"&No", QStringLiteral("&خیر")},
    };
    return words.value(QByteArray(source));
  }
};

}  // namespace

namespace Translations {

bool InstallPersian() {
  static bool done = false;
  static bool found = false;
  if (done) return found;
  done = true;
  auto* app = QCoreApplication::instance();
  auto* qt = new QTranslator(app);
  found = qt->load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (found) QCoreApplication::installTranslator(qt);
  else delete qt;
  // installed last, asked first
  QCoreApplication::installTranslator(new TButtonWords(app));
  return found;
}

}  // namespace Translations
