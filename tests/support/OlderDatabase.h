#pragma once
#include <QString>
#include <QStringList>

#include "db/DatabaseScripts.h"

class TADOConnection;

namespace testsupport {

// How a database made by an older program differs from the scripts of this one.
struct OlderScripts {
  // false: made before versions were recorded (no version tables, no change applied)
  bool versioned = true;
  int changesLeftOut = 1;  // the newest changes it lacks
  int modulesLeftOut = 1;  // the kind's last modules it lacks
  QString version = QStringLiteral("0.0.0.0");
};

// Creates dbName, through the maintenance connection, as an older program
// would have made it from the scripts below root: the common helpers, the
// schema, the changes but the newest, the kind's modules but the last, and the
// older version recorded. A module that needs what the older database lacks is
// left out too. Throws on failure, leaving no database behind.
void makeOlderDatabase(TADOConnection& maintenance, const QString& dbName, const QString& root,
                       DatabaseScripts::Kind kind, const OlderScripts& older = {});

// The functions a script makes ("CREATE [OR REPLACE] FUNCTION name"), in
// lower case as the server keeps them.
QStringList functionsMadeBy(const QString& path);

}  // namespace testsupport
