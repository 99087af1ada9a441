/*
 * Copies, searches and measures report templates. A template owns its bands and a band owns its
 * objects through unique_ptr, so a copy runs down the tree from template to band to the clone() of
 * each object. Name lookups walk the same tree in stored order, ignore case and return bare
 * pointers that last only as long as the owner keeps the object. Page sizes are settled in
 * millimeters, orientation included, and then turned into units of 1/96 inch before the margins
 * come off.
 */
#include "report/ReportTemplate.h"

#include <QPageSize>

QFont TReportFont::toQFont(double deviceDpi) const {
  QFont f(family);
  // A painter scaled by deviceDpi/96 would enlarge the device's own point size
  // once more; scale the point size back so the text keeps its designed size.
  f.setPointSizeF(qMax(1.0, size) * 96.0 / (deviceDpi > 0 ? deviceDpi : 96.0));
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  // Hinting would snap glyph widths to the device's pixels, and line widths would then differ
  // between screen and printer.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

QString TReportObject::kindName(TReportObjectKind k) {
  switch (k) {
    case TReportObjectKind::Memo: return QStringLiteral("memo");
    case TReportObjectKind::Line: return QStringLiteral("line");
    case TReportObjectKind::Picture: return QStringLiteral("picture");
    case TReportObjectKind::Shape: return QStringLiteral("shape");
    case TReportObjectKind::Band: return QStringLiteral("band");
  }
  return QString();
}

TReportBand::TReportBand(const TReportBand& other) : TReportObject(other) { *this = other; }

// The fields are copied by hand because the vector of unique_ptr cannot be copied; a field added
// to the band must be added here too.
TReportBand& TReportBand::operator=(const TReportBand& other) {
  if (this == &other) return *this;
  TReportObject::operator=(other);
  Type = other.Type;
  Condition = other.Condition;
  StartNewPage = other.StartNewPage;
  ReprintOnNewPage = other.ReprintOnNewPage;
  DataSet = other.DataSet;
  RowsPerPage = other.RowsPerPage;
  Group = other.Group;
  PrintOnFirstPage = other.PrintOnFirstPage;
  PrintOnLastPage = other.PrintOnLastPage;
  // The self-assignment test above matters here: clearing would otherwise destroy the very objects
  // about to be cloned.
  Objects.clear();
  for (const auto& o : other.Objects) Objects.push_back(o->clone());
  return *this;
}

namespace {
const struct {
  TReportBandType type;
  const char* name;
} kBandNames[] = {
    {TReportBandType::ReportTitle, "reportTitle"}, {TReportBandType::PageHeader, "pageHeader"},
    {TReportBandType::GroupHeader, "groupHeader"}, {TReportBandType::MasterData, "masterData"},
    {TReportBandType::GroupFooter, "groupFooter"}, {TReportBandType::PageFooter, "pageFooter"},
    {TReportBandType::Summary, "summary"},
};
}  // namespace

QString TReportBand::typeName(TReportBandType t) {
  for (const auto& b : kBandNames)
    if (b.type == t) return QLatin1String(b.name);
  return QString();
}

bool TReportBand::typeFromName(const QString& name, TReportBandType* t) {
  for (const auto& b : kBandNames)
    if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
      *t = b.type;
      return true;
    }
  return false;
}

TReportObject* TReportBand::findObject(const QString& name) const {
  for (const auto& o : Objects)
    if (o->Name.compare(name, Qt::CaseInsensitive) == 0) return o.get();
  return nullptr;
}

// A known paper name overrides PaperWidth and PaperHeight; other names use them, and a side of
// zero or less gives 210 x 297. The sides are swapped when their shape disagrees with Landscape,
// so a custom 300 x 200 in portrait becomes 200 x 300.
QSizeF TReportPageSettings::paperSizeMm() const {
  QSizeF s(PaperWidth, PaperHeight);
  const QString p = PaperName.trimmed().toUpper();
  QPageSize::PageSizeId id = QPageSize::Custom;
  if (p == "A4") id = QPageSize::A4;
  else if (p == "A5") id = QPageSize::A5;
  else if (p == "A3") id = QPageSize::A3;
  else if (p == "LETTER") id = QPageSize::Letter;
  if (id != QPageSize::Custom) s = QPageSize::size(id, QPageSize::Millimeter);
  if (s.width() <= 0 || s.height() <= 0) s = QSizeF(210, 297);
  const bool wide = s.width() > s.height();
  if (Landscape != wide) s.transpose();
  return s;
}

QSizeF TReportPageSettings::pageSizeUnits() const {
  const QSizeF mm = paperSizeMm();
  return QSizeF(mmToUnits(mm.width()), mmToUnits(mm.height()));
}

// A4 portrait with margins of 10 mm leaves 190 x 277 mm, about 718 x 1047 units. Margins wider
// than the paper still leave 1 unit.
QRectF TReportPageSettings::printableRectUnits() const {
  const QSizeF s = pageSizeUnits();
  const double l = mmToUnits(MarginLeft), t = mmToUnits(MarginTop);
  return QRectF(l, t, qMax(1.0, s.width() - l - mmToUnits(MarginRight)),
                qMax(1.0, s.height() - t - mmToUnits(MarginBottom)));
}

TReportTemplate::TReportTemplate(const TReportTemplate& other) { *this = other; }

TReportTemplate& TReportTemplate::operator=(const TReportTemplate& other) {
  if (this == &other) return *this;
  Page = other.Page;
  Title = other.Title;
  Variables = other.Variables;
  BaseDir = other.BaseDir;
  Bands.clear();
  for (const auto& b : other.Bands) Bands.push_back(std::make_unique<TReportBand>(*b));
  return *this;
}

void TReportTemplate::clear() { *this = TReportTemplate(); }

TReportObject* TReportTemplate::findObject(const QString& name) const {
  for (const auto& b : Bands) {
    if (b->Name.compare(name, Qt::CaseInsensitive) == 0) return b.get();
    if (TReportObject* o = b->findObject(name)) return o;
  }
  return nullptr;
}

TReportBand* TReportTemplate::findBand(const QString& name) const {
  for (const auto& b : Bands)
    if (b->Name.compare(name, Qt::CaseInsensitive) == 0) return b.get();
  return nullptr;
}

TReportBand* TReportTemplate::bandOf(const TReportObject* obj) const {
  for (const auto& b : Bands)
    for (const auto& o : b->Objects)
      if (o.get() == obj) return b.get();
  return nullptr;
}

std::vector<TReportBand*> TReportTemplate::bandsOfType(TReportBandType t) const {
  std::vector<TReportBand*> out;
  for (const auto& b : Bands)
    if (b->Type == t) out.push_back(b.get());
  return out;
}

TReportBand* TReportTemplate::firstBandOfType(TReportBandType t) const {
  for (const auto& b : Bands)
    if (b->Type == t) return b.get();
  return nullptr;
}

// Takes the lowest free number: with Memo1 and Memo3 present, "Memo" gives Memo2. Band names count
// as used, and so does "memo1".
QString TReportTemplate::uniqueName(const QString& prefix) const {
  for (int i = 1;; ++i) {
    const QString n = prefix + QString::number(i);
    if (!findObject(n)) return n;
  }
}
