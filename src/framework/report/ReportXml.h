#pragma once
#include <QByteArray>
#include <QString>

#include "report/ReportTemplate.h"

// Reads and writes templates in our XML format:
//
// <report version="1" title="...">
//   <page paper="A4" orientation="portrait|landscape" width="210" height="297"
//         marginLeft="10" marginTop="10" marginRight="10" marginBottom="10"/>
//   <variables><variable name="X">default</variable></variables>
//   <band type="reportTitle|pageHeader|groupHeader|masterData|groupFooter|pageFooter|summary"
//         name="..." height="..." visible="true"
//         condition="..." startNewPage="false" reprintOnNewPage="false"   (group header)
//         dataSet="RPT_DSList" rowsPerPage=""                                (master data)
//         group="GroupHeader1"                                              (group footer)
//         printOnFirstPage="true" printOnLastPage="true">                   (page header/footer)
//     <memo name="..." left top width height visible hAlign="right" vAlign="center" rtl="true"
//           wordWrap="true" format="#,##0" persianDigits autoHeight stretchToBand hideZeros shrinkToFit padding
//           fill="#rrggbb">
//       <font family size bold italic underline color/>
//       <frame left top right bottom width color/>
//       <text>...</text>
//     </memo>
//     <line name left top width height lineWidth color dashed/>
//     <picture name left top width height file keepAspect>base64 bytes</picture>
//     <shape name left top width height shape="rectangle|roundRectangle|ellipse" lineWidth color fill curve/>
//   </band>
// </report>
namespace ReportXml {

// False with a Persian description in error when the text is not a template.
bool fromXml(const QByteArray& xml, TReportTemplate& out, QString* error = nullptr);
QByteArray toXml(const TReportTemplate& tpl);

bool loadFile(const QString& path, TReportTemplate& out, QString* error = nullptr);
// Writes through a temporary file, so a failed save leaves the old template whole.
bool saveFile(const QString& path, const TReportTemplate& tpl, QString* error = nullptr);

}  // namespace ReportXml
