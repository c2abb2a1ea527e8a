#pragma once

class QObject;
class QWidget;

namespace mirelan {

// Makes a control fill its own rectangle with its palette's background before
// it paints, as autoFillBackground would, while Qt still treats it as
// see-through. A control Qt takes as opaque is cut out of the window's paint
// region: with some hundred such controls the window's frame is painted
// through a clip of thousands of pieces, which cost more memory and time
// at the first frame than the whole rest of the window.
//
// The filler does the painting for any number of controls; the owner (the
// window) deletes it.
QObject* NewBackgroundFiller(QObject* owner);
void FillOwnBackground(QWidget* control, QObject* filler);

}  // namespace mirelan
