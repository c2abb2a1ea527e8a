#include "ui/OwnBackground.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace mirelan {

namespace {

class BackgroundFiller : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Filters run inside the paint event, before the control's own
        // paintEvent, so this is what lies under everything it draws.
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            QPainter painter(widget);
            painter.fillRect(widget->rect(), widget->palette().brush(widget->backgroundRole()));
        }
        return false;
    }
};

}  // namespace

QObject* NewBackgroundFiller(QObject* owner) { return new BackgroundFiller(owner); }

void FillOwnBackground(QWidget* control, QObject* filler)
{
    control->setAutoFillBackground(false);
    control->installEventFilter(filler);
}

}  // namespace mirelan
