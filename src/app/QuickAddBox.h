#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace mirelan {

class Clock;
class DataRoot;

// `mirelan --quick-add`: one line to type a task into, in the window's
// colours, at the pointer. Enter adds it as `mirelan add` does (same list
// code, same journal, the data folder's lock taken for the write) to today or
// to the day its first word names ("明日 歯医者"); Esc closes. What cannot be
// added (a window open on the folder holds its lock, a wrong date, a full
// list) is said under the line and the text stays, to try again.
class QuickAddBox final : public QWidget {
    Q_OBJECT

public:
    QuickAddBox(const DataRoot& root, const Clock& clock, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return m_edit; }
    QLabel* Message() const { return m_message; }

    // Adds what is typed; true when it was added (the box then closes).
    bool Submit();

    // Placed with its top left at `point`, kept on the screen that holds it.
    void PlaceAt(const QPoint& point);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Say(const QString& text);

    const DataRoot& m_root;
    const Clock& m_clock;
    QLineEdit* m_edit = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace mirelan
