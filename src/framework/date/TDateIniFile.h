#pragma once
#include <QMap>
#include <QString>

// The holiday file "Date.INI": one section per Solar month named "YYYY/MM", one
// key per holiday day. A small reader/writer of our own, because QSettings rewrites
// section names that contain "/". Like the classic profile functions, each call reads
// the file afresh; writing keeps every other line as it was. Section and key names
// compare without regard to case and surrounding blanks.
class TDateIniFile {
 public:
  // "Date.INI" in the program's writable folder, unless a test set another path.
  static QString defaultPath();
  static void setPath(const QString& path);  // empty restores the default

  explicit TDateIniFile(QString path = defaultPath());
  const QString& path() const { return m_path; }

  // The value, trimmed; def when the file, the section or the key is missing.
  QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;
  // Every key of the section with its trimmed value (keys as written in the file).
  QMap<QString, QString> ReadSection(const QString& section) const;
  // Writes key=value into the section (created when missing); false when the file
  // cannot be written.
  bool WriteString(const QString& section, const QString& key, const QString& value);
  // Removes the key; true when it is gone afterwards.
  bool DeleteKey(const QString& section, const QString& key);

 private:
  QString m_path;
};
