/*
 * Turns the configured name or, when that reduces to nothing, the host name into text short enough
 * for table names. The setting is read again on each call.
 */
#include "core/ComputerName.h"

#include <QSettings>
#include <QSysInfo>

#include "core/AppPaths.h"

namespace {
std::function<QString()> g_source;
}

namespace ComputerName {

QString HostName() { return g_source ? g_source() : QSysInfo::machineHostName(); }

QString Reduce(const QString& name) {
  QString out;
  int bytes = 0;
  for (int i = 0; i < name.size(); ++i) {
    QString ch = name.mid(i, 1);
    char32_t code = name.at(i).unicode();
    if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
      ch = name.mid(i, 2);
      code = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
      ++i;
    }
    const bool keep = QChar::isLetterOrNumber(code) || code == U'_' || code == U'-';
    if (!keep) continue;
    const int size = int(ch.toUtf8().size());
    // The limit counts UTF-8 bytes and no character is split: 24 two-byte letters fill the 48
    // bytes, and a 25th ends the loop.
    if (bytes + size > kMaxNameBytes) break;
    out += ch;
    bytes += size;
  }
  return out;
}

QString ForTables() {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  const QString own = Reduce(ini.value(QStringLiteral("Connection/COMPUTERNAME")).toString());
  if (!own.isEmpty()) return own;
  // Cut at the first dot before reducing: "pc1.office" gives "pc1", where Reduce alone would give
  // "pc1office".
  const QString host = Reduce(HostName().section(QLatin1Char('.'), 0, 0));
  return host.isEmpty() ? QStringLiteral("PC") : host;
}

void SetSource(std::function<QString()> source) { g_source = std::move(source); }

}  // namespace ComputerName
