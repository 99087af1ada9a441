#pragma once
#include <QString>
#include <functional>

class QLineEdit;

// Why a typed serial cannot be taken; empty when it can.
using TSerialCheck = std::function<QString(const QString& typed)>;

// The serial boxes of the record dialogs: a serial the check refuses is said
// so and the box takes the focus again; true when it may be taken (or when
// there is no check).
bool SerialAccepted(QLineEdit* box, const TSerialCheck& check);
