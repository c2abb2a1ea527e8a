#pragma once

#include <QObject>
#include <QString>
#include "ui/WindowSeams.h"

namespace mirelan {

// The status line above the rows, and on it the state of the window's own
// syncs: the quiet note of a failed sync, its whole text in the tooltip, and
// in a box on Enter, Space or a click.
class StatusLine : public QObject {
    Q_OBJECT

public:
    StatusLine(const WindowSeams& seams, WindowControls& controls);

    // The line's keys, clicks and focus watched from here on (start-up).
    void Bind();

    // The line's text and its tooltip.
    void Show(const QString& text, const QString& tip);
    // The line drawn now, before the window handles any input.
    void RepaintNow();
    // The note of a failed sync, or none; it stays until the next one.
    void SetSyncNote(const QString& note, const QString& detail);
    const QString& SyncNote() const { return m_syncNote; }
    const QString& SyncDetail() const { return m_syncDetail; }
    // The note's whole text in a box: the reason and the last sync that
    // went through.
    void ShowSyncDetail();
    // When the last sync went through, told by "再表示" (which syncs too) to
    // Tab and a screen reader, and in its tooltip, while no note is up.
    void SetLastSync(const QString& said);

signals:
    // The note went while the line had the focus: typing goes back to a row.
    void FocusGiven();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowSeams m_seams;
    WindowControls& m_controls;
    QString m_syncNote;
    QString m_syncDetail;
    QString m_redisplayTip;  // the button's own tooltip, before any sync
};

}  // namespace mirelan
