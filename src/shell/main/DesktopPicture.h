#pragma once
#include <QPixmap>
#include <QSize>

// The desktop picture: "Desktop.jpg" (or ".png") in the program's "Images"
// folder when there is one, else a drawn picture of the program's name.
namespace DesktopPicture {
QPixmap Load(const QSize& size);
}
