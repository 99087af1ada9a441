/*
 * Turns a report template into XML and back, in memory or through a file. Reading pulls elements
 * one by one with a stream reader: fromXml handles the root, page and variables, readBand a band
 * and its objects, readMemo a memo with its font, frame and text. Each reader starts on its
 * element's start tag and, when it succeeds, leaves the stream at the end tag, which the loops
 * around it rely on. Absent attributes take defaults, and the writers leave many defaults out, so
 * the two sides must agree on them. The caller's template is replaced only after a whole read has
 * succeeded.
 */
#include "report/ReportXml.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "gui/Bidi.h"

namespace {

const QString kRoot = QStringLiteral("report");

// An absent, empty or unreadable number gives the default, so width="12,5" is read as if it were
// not there; the decimal sign is a point whatever the locale.
double num(const QXmlStreamAttributes& a, const char* name, double def) {
  const QStringView v = a.value(QLatin1String(name));
  if (v.isEmpty()) return def;
  bool ok = false;
  const double d = v.toString().toDouble(&ok);
  return ok ? d : def;
}

// The default serves only an absent or blank value. Other words than true, 1 and yes mean false,
// even where the default is true: visible="on" hides the object.
bool flag(const QXmlStreamAttributes& a, const char* name, bool def) {
  const QString v = a.value(QLatin1String(name)).toString().trimmed().toLower();
  if (v.isEmpty()) return def;
  return v == "true" || v == "1" || v == "yes";
}

// Unlike num and flag, an attribute that is present but empty stays empty: dataSet="" gives an
// empty name, not the default dataset.
QString str(const QXmlStreamAttributes& a, const char* name, const QString& def = QString()) {
  return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
}

// "none" gives an invalid color, which a fill treats as transparent; text that names no color
// gives the default instead.
QColor color(const QXmlStreamAttributes& a, const char* name, const QColor& def) {
  const QString v = a.value(QLatin1String(name)).toString().trimmed();
  if (v.isEmpty()) return def;
  if (v == "none") return QColor();
  const QColor c = QColor::fromString(v);
  return c.isValid() ? c : def;
}

// Writes what color() reads back: "none" for an invalid color, #rrggbb for an opaque one and
// #aarrggbb when there is transparency to keep.
QString colorText(const QColor& c) {
  if (!c.isValid()) return QStringLiteral("none");
  return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Ten significant digits hide the noise of binary fractions: 0.1 + 0.2 is written as 0.3, and 145
// stays 145 without a decimal part.
QString numText(double d) { return QString::number(d, 'g', 10); }
QString flagText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

void readCommon(const QXmlStreamAttributes& a, TReportObject& o) {
  o.Name = str(a, "name");
  o.Left = num(a, "left", 0);
  o.Top = num(a, "top", 0);
  // Size falls back to what the object was constructed with: 100 x 20 in general, but a height of
  // 30 for a band.
  o.Width = num(a, "width", o.Width);
  o.Height = num(a, "height", o.Height);
  o.Visible = flag(a, "visible", true);
}

void writeCommon(QXmlStreamWriter& w, const TReportObject& o) {
  w.writeAttribute("name", o.Name);
  w.writeAttribute("left", numText(o.Left));
  w.writeAttribute("top", numText(o.Top));
  w.writeAttribute("width", numText(o.Width));
  w.writeAttribute("height", numText(o.Height));
  // Written only when false because readCommon takes an absent attribute as visible.
  if (!o.Visible) w.writeAttribute("visible", flagText(false));
}

// Unknown words fall back to right, the memo's own default, so a misspelled alignment does not
// stop the template from loading.
TReportHAlign hAlignFrom(const QString& s) {
  const QString v = s.toLower();
  if (v == "left") return TReportHAlign::Left;
  if (v == "center") return TReportHAlign::Center;
  if (v == "justify") return TReportHAlign::Justify;
  return TReportHAlign::Right;
}
QString hAlignText(TReportHAlign a) {
  switch (a) {
    case TReportHAlign::Left: return "left";
    case TReportHAlign::Center: return "center";
    case TReportHAlign::Justify: return "justify";
    // Right leaves the switch for the common return, which also serves a value outside the enum.
    case TReportHAlign::Right: break;
  }
  return "right";
}
TReportVAlign vAlignFrom(const QString& s) {
  const QString v = s.toLower();
  if (v == "top") return TReportVAlign::Top;
  if (v == "bottom") return TReportVAlign::Bottom;
  return TReportVAlign::Center;
}
QString vAlignText(TReportVAlign a) {
  switch (a) {
    case TReportVAlign::Top: return "top";
    case TReportVAlign::Bottom: return "bottom";
    case TReportVAlign::Center: break;
  }
  return "center";
}
TReportShapeKind shapeFrom(const QString& s) {
  // Lower case lets the "roundRectangle" that shapeText writes match the spelling compared below.
  const QString v = s.toLower();
  if (v == "roundrectangle") return TReportShapeKind::RoundRectangle;
  if (v == "ellipse") return TReportShapeKind::Ellipse;
  return TReportShapeKind::Rectangle;
}
QString shapeText(TReportShapeKind k) {
  switch (k) {
    case TReportShapeKind::RoundRectangle: return "roundRectangle";
    case TReportShapeKind::Ellipse: return "ellipse";
    case TReportShapeKind::Rectangle: break;
  }
  return "rectangle";
}

// Expects the reader on the memo's start tag. The attributes are copied out first, since moving to
// a child element replaces the ones the reader holds.
bool readMemo(QXmlStreamReader& r, TReportMemo& m) {
  const auto a = r.attributes();
  readCommon(a, m);
  m.HAlign = hAlignFrom(str(a, "hAlign", "right"));
  m.VAlign = vAlignFrom(str(a, "vAlign", "center"));
  m.RightToLeft = flag(a, "rtl", true);
  m.WordWrap = flag(a, "wordWrap", true);
  m.DisplayFormat = str(a, "format");
  m.PersianDigits = flag(a, "persianDigits", false);
  m.AutoHeight = flag(a, "autoHeight", false);
  m.StretchToBand = flag(a, "stretchToBand", false);
  m.HideZeros = flag(a, "hideZeros", false);
  m.ShrinkToFit = flag(a, "shrinkToFit", false);
  m.Padding = num(a, "padding", 2);
  m.FillColor = color(a, "fill", QColor());
  // Each branch must consume its child up to the end tag. Otherwise the next call would go on
  // inside that child and take its end for the end of the memo.
  while (r.readNextStartElement()) {
    const auto ca = r.attributes();
    if (r.name() == QLatin1String("font")) {
      // An absent family or size keeps the value the memo's font already has, which for a new memo
      // is the default of TReportFont.
      m.Font.family = str(ca, "family", m.Font.family);
      m.Font.size = num(ca, "size", m.Font.size);
      m.Font.bold = flag(ca, "bold", false);
      m.Font.italic = flag(ca, "italic", false);
      m.Font.underline = flag(ca, "underline", false);
      m.Font.color = color(ca, "color", Qt::black);
      // color() returns an invalid color for "none", which suits a fill but not a pen for text, so
      // black takes its place.
      if (!m.Font.color.isValid()) m.Font.color = Qt::black;
      r.skipCurrentElement();
    } else if (r.name() == QLatin1String("frame")) {
      m.Frame.left = flag(ca, "left", false);
      m.Frame.top = flag(ca, "top", false);
      m.Frame.right = flag(ca, "right", false);
      m.Frame.bottom = flag(ca, "bottom", false);
      m.Frame.width = num(ca, "width", 1);
      m.Frame.color = color(ca, "color", Qt::black);
      r.skipCurrentElement();
    } else if (r.name() == QLatin1String("text")) {
      // An element nested inside the text makes the reader raise an error, and the whole template
      // is then refused.
      m.Text = r.readElementText();
    } else {
      r.skipCurrentElement();
    }
  }
  // The loop ends in the same way at the memo's end tag and at broken XML; the error state tells
  // them apart.
  return !r.hasError();
}

// All attributes of the memo must be written before the font element starts, because the stream
// writer accepts attributes only directly after a start tag.
void writeMemo(QXmlStreamWriter& w, const TReportMemo& m) {
  w.writeStartElement("memo");
  writeCommon(w, m);
  w.writeAttribute("hAlign", hAlignText(m.HAlign));
  w.writeAttribute("vAlign", vAlignText(m.VAlign));
  w.writeAttribute("rtl", flagText(m.RightToLeft));
  w.writeAttribute("wordWrap", flagText(m.WordWrap));
  if (!m.DisplayFormat.isEmpty()) w.writeAttribute("format", m.DisplayFormat);
  if (m.PersianDigits) w.writeAttribute("persianDigits", flagText(true));
  if (m.AutoHeight) w.writeAttribute("autoHeight", flagText(true));
  if (m.StretchToBand) w.writeAttribute("stretchToBand", flagText(true));
  if (m.HideZeros) w.writeAttribute("hideZeros", flagText(true));
  if (m.ShrinkToFit) w.writeAttribute("shrinkToFit", flagText(true));
  // The 2 must stay equal to the default in readMemo. A padding of 0 is written, while 2 is left
  // out and comes back from that default; changing one side alone would alter the padding of
  // stored templates.
  if (m.Padding != 2) w.writeAttribute("padding", numText(m.Padding));
  if (m.FillColor.isValid()) w.writeAttribute("fill", colorText(m.FillColor));
  w.writeStartElement("font");
  w.writeAttribute("family", m.Font.family);
  w.writeAttribute("size", numText(m.Font.size));
  if (m.Font.bold) w.writeAttribute("bold", flagText(true));
  if (m.Font.italic) w.writeAttribute("italic", flagText(true));
  if (m.Font.underline) w.writeAttribute("underline", flagText(true));
  w.writeAttribute("color", colorText(m.Font.color));
  w.writeEndElement();
  // A frame without sides draws nothing, so its width and color are not stored and load as 1 and
  // black.
  if (m.Frame.any()) {
    w.writeStartElement("frame");
    w.writeAttribute("left", flagText(m.Frame.left));
    w.writeAttribute("top", flagText(m.Frame.top));
    w.writeAttribute("right", flagText(m.Frame.right));
    w.writeAttribute("bottom", flagText(m.Frame.bottom));
    w.writeAttribute("width", numText(m.Frame.width));
    w.writeAttribute("color", colorText(m.Frame.color));
    w.writeEndElement();
  }
  w.writeTextElement("text", m.Text);
  w.writeEndElement();
}

bool readBand(QXmlStreamReader& r, TReportBand& b, QString* error) {
  const auto a = r.attributes();
  readCommon(a, b);
  // A missing type fails like an unknown one, since the empty string matches no band name.
  // Skipping the band instead would load a report with a part of it gone.
  if (!TReportBand::typeFromName(str(a, "type"), &b.Type)) {
    if (error) *error = QStringLiteral("نوع باند «%1» شناخته نشد").arg(str(a, "type"));
    return false;
  }
  // A band has no position of its own in the template, so left and top attributes are ignored;
  // writeBand does not write them either.
  b.Left = 0;
  b.Top = 0;
  b.Condition = str(a, "condition");
  // These attributes are read whatever the band's type is, while writeBand stores just those that
  // belong to the type.
  b.StartNewPage = flag(a, "startNewPage", false);
  b.ReprintOnNewPage = flag(a, "reprintOnNewPage", false);
  b.DataSet = str(a, "dataSet", kReportMainDataSet);
  b.RowsPerPage = str(a, "rowsPerPage");
  b.Group = str(a, "group");
  b.PrintOnFirstPage = flag(a, "printOnFirstPage", true);
  b.PrintOnLastPage = flag(a, "printOnLastPage", true);
  while (r.readNextStartElement()) {
    const auto oa = r.attributes();
    if (r.name() == QLatin1String("memo")) {
      auto m = std::make_unique<TReportMemo>();
      // The error text stays empty here; fromXml then builds the message from the reader's own
      // error and line.
      if (!readMemo(r, *m)) return false;
      b.Objects.push_back(std::move(m));
    } else if (r.name() == QLatin1String("line")) {
      auto l = std::make_unique<TReportLine>();
      readCommon(oa, *l);
      l->LineWidth = num(oa, "lineWidth", 1);
      l->Color = color(oa, "color", Qt::black);
      l->Dashed = flag(oa, "dashed", false);
      r.skipCurrentElement();
      b.Objects.push_back(std::move(l));
    } else if (r.name() == QLatin1String("picture")) {
      auto p = std::make_unique<TReportPicture>();
      readCommon(oa, *p);
      p->FileName = str(oa, "file");
      p->KeepAspectRatio = flag(oa, "keepAspect", true);
      // readElementText already moves to the picture's end tag. A skipCurrentElement after it
      // would run on to the end of the band and lose the objects that follow.
      p->ImageData = QByteArray::fromBase64(r.readElementText().trimmed().toLatin1());
      b.Objects.push_back(std::move(p));
    } else if (r.name() == QLatin1String("shape")) {
      auto s = std::make_unique<TReportShape>();
      readCommon(oa, *s);
      s->Shape = shapeFrom(str(oa, "shape"));
      s->LineWidth = num(oa, "lineWidth", 1);
      s->Color = color(oa, "color", Qt::black);
      s->FillColor = color(oa, "fill", QColor());
      s->Curve = num(oa, "curve", 8);
      r.skipCurrentElement();
      b.Objects.push_back(std::move(s));
    } else {
      // Unknown elements are passed over with all their content, so they do not stop loading, but
      // they are gone once the template is saved again.
      r.skipCurrentElement();
    }
  }
  return !r.hasError();
}

// Does not use writeCommon, because left, top and width are not stored for a band; on reading they
// become 0, 0 and the default width.
void writeBand(QXmlStreamWriter& w, const TReportBand& b) {
  w.writeStartElement("band");
  w.writeAttribute("type", TReportBand::typeName(b.Type));
  w.writeAttribute("name", b.Name);
  w.writeAttribute("height", numText(b.Height));
  if (!b.Visible) w.writeAttribute("visible", flagText(false));
  // Only the settings of the band's own type are stored. A group header's condition is lost if the
  // band is saved as another type, and the settings left out load as their defaults.
  switch (b.Type) {
    case TReportBandType::GroupHeader:
      w.writeAttribute("condition", b.Condition);
      w.writeAttribute("startNewPage", flagText(b.StartNewPage));
      w.writeAttribute("reprintOnNewPage", flagText(b.ReprintOnNewPage));
      break;
    case TReportBandType::MasterData:
      w.writeAttribute("dataSet", b.DataSet);
      if (!b.RowsPerPage.isEmpty()) w.writeAttribute("rowsPerPage", b.RowsPerPage);
      break;
    case TReportBandType::GroupFooter:
      w.writeAttribute("group", b.Group);
      break;
    case TReportBandType::PageHeader:
      w.writeAttribute("printOnFirstPage", flagText(b.PrintOnFirstPage));
      break;
    case TReportBandType::PageFooter:
      w.writeAttribute("printOnFirstPage", flagText(b.PrintOnFirstPage));
      w.writeAttribute("printOnLastPage", flagText(b.PrintOnLastPage));
      break;
    // Report title and summary bands have no settings of their own.
    default:
      break;
  }
  // Objects are written in vector order and readBand appends them in file order, so their sequence
  // survives a round trip.
  for (const auto& o : b.Objects) {
    switch (o->kind()) {
      case TReportObjectKind::Memo:
        writeMemo(w, static_cast<const TReportMemo&>(*o));
        break;
      case TReportObjectKind::Line: {
        const auto& l = static_cast<const TReportLine&>(*o);
        w.writeStartElement("line");
        writeCommon(w, l);
        w.writeAttribute("lineWidth", numText(l.LineWidth));
        w.writeAttribute("color", colorText(l.Color));
        if (l.Dashed) w.writeAttribute("dashed", flagText(true));
        w.writeEndElement();
        break;
      }
      case TReportObjectKind::Picture: {
        const auto& p = static_cast<const TReportPicture&>(*o);
        w.writeStartElement("picture");
        writeCommon(w, p);
        if (!p.FileName.isEmpty()) w.writeAttribute("file", p.FileName);
        w.writeAttribute("keepAspect", flagText(p.KeepAspectRatio));
        // The bytes go in as base64 text, since raw picture data cannot stand in XML; without
        // ImageData the element stays empty and reads back as no bytes.
        if (!p.ImageData.isEmpty()) w.writeCharacters(QString::fromLatin1(p.ImageData.toBase64()));
        w.writeEndElement();
        break;
      }
      case TReportObjectKind::Shape: {
        const auto& s = static_cast<const TReportShape&>(*o);
        w.writeStartElement("shape");
        writeCommon(w, s);
        w.writeAttribute("shape", shapeText(s.Shape));
        w.writeAttribute("lineWidth", numText(s.LineWidth));
        w.writeAttribute("color", colorText(s.Color));
        if (s.FillColor.isValid()) w.writeAttribute("fill", colorText(s.FillColor));
        // The corner radius has no meaning for the other shapes, which read it back as 8.
        if (s.Shape == TReportShapeKind::RoundRectangle) w.writeAttribute("curve", numText(s.Curve));
        w.writeEndElement();
        break;
      }
      // Bands do not nest: readBand would skip a band element found inside another.
      case TReportObjectKind::Band:
        break;
    }
  }
  w.writeEndElement();
}

}  // namespace

namespace ReportXml {

// Builds a separate template and moves it into out at the end, so a failed read leaves out as it
// was. The error pointer may be null.
bool fromXml(const QByteArray& xml, TReportTemplate& out, QString* error) {
  TReportTemplate tpl;
  QXmlStreamReader r(xml);
  QString err;
  // Empty input, text that is not XML and XML with another root all end here with the same
  // message.
  if (!r.readNextStartElement() || r.name() != kRoot) {
    if (error) *error = QStringLiteral("فایل، قالب گزارش نیست");
    return false;
  }
  tpl.Title = r.attributes().value(QLatin1String("title")).toString();
  bool ok = true;
  while (ok && r.readNextStartElement()) {
    const auto a = r.attributes();
    if (r.name() == QLatin1String("page")) {
      TReportPageSettings& p = tpl.Page;
      p.PaperName = str(a, "paper", "A4");
      p.PaperWidth = num(a, "width", 210);
      p.PaperHeight = num(a, "height", 297);
      // Any value other than landscape, an absent one included, means portrait.
      p.Landscape = str(a, "orientation").compare("landscape", Qt::CaseInsensitive) == 0;
      p.MarginLeft = num(a, "marginLeft", 10);
      p.MarginTop = num(a, "marginTop", 10);
      p.MarginRight = num(a, "marginRight", 10);
      p.MarginBottom = num(a, "marginBottom", 10);
      r.skipCurrentElement();
    } else if (r.name() == QLatin1String("variables")) {
      while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("variable")) {
          // The name must be taken before readElementText, which moves the reader to the end tag
          // where the attributes are no longer available.
          const QString name = r.attributes().value(QLatin1String("name")).toString();
          tpl.Variables.append({name, r.readElementText()});
        } else {
          r.skipCurrentElement();
        }
      }
    } else if (r.name() == QLatin1String("band")) {
      auto b = std::make_unique<TReportBand>();
      // A refused band clears ok, which ends the loop before the reader goes on from the middle of
      // that band.
      ok = readBand(r, *b, &err);
      if (ok) tpl.Bands.push_back(std::move(b));
    } else {
      r.skipCurrentElement();
    }
  }
  // readNextStartElement returns false both at the end of the root and on broken XML, so a cut-off
  // file is noticed only through hasError.
  if (ok && r.hasError()) ok = false;
  if (!ok) {
    // err holds text only when readBand refused a band type; in other cases the reader supplies
    // the line number and the reason.
    if (error) {
      *error = err.isEmpty() ? QStringLiteral("قالب گزارش خراب است (سطر %1): %2")
                                   .arg(r.lineNumber())
                                   .arg(r.errorString())
                             : err;
    }
    return false;
  }
  // The folder is not part of the XML. It is carried over from out, and this has to happen before
  // the move overwrites it.
  tpl.BaseDir = out.BaseDir;
  out = std::move(tpl);
  return true;
}

// Writes page, variables and bands in this order, though fromXml accepts them in any order. The
// version attribute is written but not read back.
QByteArray toXml(const TReportTemplate& tpl) {
  QByteArray buf;
  QXmlStreamWriter w(&buf);
  // The line breaks and indents go between elements, not into a memo's text, so they do not change
  // what is read back.
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(1);
  w.writeStartDocument();
  w.writeStartElement(kRoot);
  w.writeAttribute("version", "1");
  if (!tpl.Title.isEmpty()) w.writeAttribute("title", tpl.Title);
  const TReportPageSettings& p = tpl.Page;
  w.writeStartElement("page");
  w.writeAttribute("paper", p.PaperName);
  // For A4, A5, A3 and Letter, paperSizeMm takes the size from the name, so stored numbers would
  // have no effect.
  if (p.PaperName.compare("Custom", Qt::CaseInsensitive) == 0) {
    w.writeAttribute("width", numText(p.PaperWidth));
    w.writeAttribute("height", numText(p.PaperHeight));
  }
  w.writeAttribute("orientation", p.Landscape ? "landscape" : "portrait");
  w.writeAttribute("marginLeft", numText(p.MarginLeft));
  w.writeAttribute("marginTop", numText(p.MarginTop));
  w.writeAttribute("marginRight", numText(p.MarginRight));
  w.writeAttribute("marginBottom", numText(p.MarginBottom));
  w.writeEndElement();
  if (!tpl.Variables.isEmpty()) {
    w.writeStartElement("variables");
    for (const auto& v : tpl.Variables) {
      w.writeStartElement("variable");
      w.writeAttribute("name", v.first);
      w.writeCharacters(v.second);
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  for (const auto& b : tpl.Bands) writeBand(w, *b);
  w.writeEndElement();
  w.writeEndDocument();
  return buf;
}

bool loadFile(const QString& path, TReportTemplate& out, QString* error) {
  QFile f(path);
  if (!f.exists()) {
    if (error) *error = QStringLiteral("فایل قالب گزارش پیدا نشد:\n%1").arg(Bidi::isolateLtr(path));
    return false;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("فایل قالب گزارش باز نشد:\n%1").arg(Bidi::isolateLtr(path));
    return false;
  }
  TReportTemplate tpl;
  // Set before parsing because fromXml keeps the folder of the template it is given. For
  // /reports/a.xml it is /reports, against which picture file names are resolved.
  tpl.BaseDir = QFileInfo(path).absolutePath();
  QString err;
  if (!fromXml(f.readAll(), tpl, &err)) {
    if (error) *error = err + QStringLiteral("\n") + path;
    return false;
  }
  // Reached only after a full parse, so a failed load leaves the caller's template and its folder
  // untouched.
  out = std::move(tpl);
  return true;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(). The tests run in
// order and stop at the first failure, so a failed write is never committed and the old template
// stays in place.
bool saveFile(const QString& path, const TReportTemplate& tpl, QString* error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(toXml(tpl)) < 0 || !f.commit()) {
    if (error) *error = QStringLiteral("ذخیره قالب گزارش انجام نشد:\n%1\n%2").arg(Bidi::isolateLtr(path), f.errorString());
    return false;
  }
  return true;
}

}  // namespace ReportXml
