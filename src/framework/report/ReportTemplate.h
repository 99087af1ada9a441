#pragma once
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The data model of a report template: page settings, bands and the objects on
// them. Positions and sizes are in report units of 1/96 inch (the units the
// report code sets, e.g. a band height of 145); page size and margins in mm.
// Templates are stored in our own XML (see ReportXml.h); nothing in a template
// runs as a script.

// Name of the dataset every template reads its rows from.
inline const QString kReportMainDataSet = QStringLiteral("RPT_DSList");

struct TReportFont {
  QString family = QStringLiteral("BenyaminNum");
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  QColor color = Qt::black;
  bool operator==(const TReportFont&) const = default;
  // The font for a paint device whose painter is scaled from report units to the
  // device (deviceDpi / 96): the point size is corrected so text keeps its size.
  QFont toQFont(double deviceDpi = 96) const;
};

// Lines drawn on the sides of a memo or shape.
struct TReportFrame {
  bool left = false, top = false, right = false, bottom = false;
  double width = 1;  // report units
  QColor color = Qt::black;
  bool any() const { return left || top || right || bottom; }
  bool operator==(const TReportFrame&) const = default;
};

class TReportBand;

enum class TReportObjectKind { Memo, Line, Picture, Shape, Band };

// Anything a report code can find by name.
class TReportObject {
 public:
  virtual ~TReportObject() = default;
  virtual TReportObjectKind kind() const = 0;
  virtual std::unique_ptr<TReportObject> clone() const = 0;

  QString Name;
  double Left = 0, Top = 0, Width = 100, Height = 20;  // within the band
  bool Visible = true;

  QRectF rect() const { return QRectF(Left, Top, Width, Height); }
  // Kind names as written in the XML ("memo", "line", ...).
  static QString kindName(TReportObjectKind k);
};

enum class TReportHAlign { Left, Center, Right, Justify };
enum class TReportVAlign { Top, Center, Bottom };

// A text box. Its text may hold expressions in square brackets:
// [RPT_DSList."Field"], [Page#], [TotalPages#], [SUM(<RPT_DSList."Bed">)],
// [NumToPersianStr(<RPT_DSList."Amount">)], a variable [Name] ...
class TReportMemo : public TReportObject {
 public:
  TReportObjectKind kind() const override { return TReportObjectKind::Memo; }
  std::unique_ptr<TReportObject> clone() const override { return std::make_unique<TReportMemo>(*this); }

  QString Text;
  TReportFont Font;
  TReportHAlign HAlign = TReportHAlign::Right;
  TReportVAlign VAlign = TReportVAlign::Center;
  bool RightToLeft = true;
  bool WordWrap = true;
  // Number format applied to each numeric expression result ("#,##0", "#,##0.00"); empty = as is.
  QString DisplayFormat;
  bool PersianDigits = false;     // write digits as Persian digits
  bool AutoHeight = false;        // the band grows so the whole text fits
  bool StretchToBand = false;     // takes the band's final height
  bool HideZeros = false;         // a numeric result of zero prints empty
  // A word (a code, an amount) wider than the box is drawn in a smaller font
  // until it fits, rather than cut at the box's edges or broken at its commas.
  bool ShrinkToFit = false;
  double Padding = 2;             // inner gap, report units
  TReportFrame Frame;
  QColor FillColor;               // invalid = transparent
};

class TReportLine : public TReportObject {
 public:
  TReportObjectKind kind() const override { return TReportObjectKind::Line; }
  std::unique_ptr<TReportObject> clone() const override { return std::make_unique<TReportLine>(*this); }
  // The line runs from (Left, Top) to (Left + Width, Top + Height).
  double LineWidth = 1;
  QColor Color = Qt::black;
  bool Dashed = false;
};

class TReportPicture : public TReportObject {
 public:
  TReportObjectKind kind() const override { return TReportObjectKind::Picture; }
  std::unique_ptr<TReportObject> clone() const override { return std::make_unique<TReportPicture>(*this); }
  QString FileName;   // relative to the template's folder; used when ImageData is empty
  QByteArray ImageData;  // the picture's bytes (PNG, JPEG...), kept inside the template
  bool KeepAspectRatio = true;
};

enum class TReportShapeKind { Rectangle, RoundRectangle, Ellipse };

class TReportShape : public TReportObject {
 public:
  TReportObjectKind kind() const override { return TReportObjectKind::Shape; }
  std::unique_ptr<TReportObject> clone() const override { return std::make_unique<TReportShape>(*this); }
  TReportShapeKind Shape = TReportShapeKind::Rectangle;
  double LineWidth = 1;
  QColor Color = Qt::black;
  QColor FillColor;  // invalid = transparent
  double Curve = 8;  // corner radius of a rounded rectangle
};

enum class TReportBandType {
  ReportTitle,
  PageHeader,
  GroupHeader,
  MasterData,
  GroupFooter,
  PageFooter,
  Summary
};

class TReportBand : public TReportObject {
 public:
  TReportBand() { Height = 30; }
  TReportBand(const TReportBand& other);
  TReportBand& operator=(const TReportBand& other);
  TReportObjectKind kind() const override { return TReportObjectKind::Band; }
  std::unique_ptr<TReportObject> clone() const override { return std::make_unique<TReportBand>(*this); }

  TReportBandType Type = TReportBandType::MasterData;
  // Group header: the expression whose change starts a new group, e.g. <RPT_DSList."Sanad_Num">.
  QString Condition;
  bool StartNewPage = false;       // group header: every group begins on a new page
  bool ReprintOnNewPage = false;   // group header: repeated at the top of a continued page
  QString DataSet = kReportMainDataSet;  // master data
  QString RowsPerPage;             // master data: rows per page, a number or an expression such as [memoCLine]
  QString Group;                   // group footer: name of its group header
  bool PrintOnFirstPage = true;    // page header and footer
  bool PrintOnLastPage = true;     // page footer

  std::vector<std::unique_ptr<TReportObject>> Objects;

  static QString typeName(TReportBandType t);
  static bool typeFromName(const QString& name, TReportBandType* t);

  TReportObject* findObject(const QString& name) const;
};

struct TReportPageSettings {
  QString PaperName = QStringLiteral("A4");  // "A4", "A5", "A3", "Letter" or "Custom"
  double PaperWidth = 210, PaperHeight = 297;  // mm, portrait; used for "Custom"
  bool Landscape = false;
  double MarginLeft = 10, MarginTop = 10, MarginRight = 10, MarginBottom = 10;  // mm
  // Paper size in mm after orientation.
  QSizeF paperSizeMm() const;
  // Paper size and printable area in report units.
  QSizeF pageSizeUnits() const;
  QRectF printableRectUnits() const;
};

// A whole template. Copies are deep.
class TReportTemplate {
 public:
  TReportTemplate() = default;
  TReportTemplate(const TReportTemplate& other);
  TReportTemplate& operator=(const TReportTemplate& other);
  TReportTemplate(TReportTemplate&&) = default;
  TReportTemplate& operator=(TReportTemplate&&) = default;

  TReportPageSettings Page;
  QString Title;
  std::vector<std::unique_ptr<TReportBand>> Bands;
  // Variables with their default values; the report code may set them.
  QList<QPair<QString, QString>> Variables;
  // Folder of the template file: pictures with a file name are read relative to it.
  QString BaseDir;

  void clear();
  // A band or an object of a band, by name (case-insensitive, as the report code writes names).
  TReportObject* findObject(const QString& name) const;
  TReportBand* findBand(const QString& name) const;
  // The band that holds an object (nullptr for a band itself or a stranger).
  TReportBand* bandOf(const TReportObject* obj) const;
  // All bands of one type in template order.
  std::vector<TReportBand*> bandsOfType(TReportBandType t) const;
  TReportBand* firstBandOfType(TReportBandType t) const;
  // A name not used yet, built from a prefix ("Memo" -> "Memo1", "Memo2"...).
  QString uniqueName(const QString& prefix) const;
};

// Units: 1/96 inch.
constexpr double kReportUnitsPerInch = 96.0;
inline double mmToUnits(double mm) { return mm * kReportUnitsPerInch / 25.4; }
inline double unitsToMm(double u) { return u * 25.4 / kReportUnitsPerInch; }
