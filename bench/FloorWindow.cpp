// A second floor for the start-up: the bare window, plus one widget that
// draws what the program's window shows in text (its captions, the month,
// the row numbers and, with "list", today's ten rows as far as they are
// visible) in the same fonts, in one paint event. Places are near the
// window's, not the same; the glyphs, the fonts and the lengths are. It says
// how much of the window's first frame is the text itself.
//
//   mirelan_floor_window [texts|list] [edits|filled-edits] [buttons] [checks]
//
// The other words add real widgets of the window's kinds over the painted
// texts: the twenty row edits (empty, or holding the bench's full list), the
// 22 push buttons, the ten check boxes and two radio buttons. Reports its
// first frame the same way the program does.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QWidget>

#include "BenchTexts.h"
#include "app/FirstFrameProbe.h"
#include "ui/WindowFont.h"

namespace {

using mirelan::WindowFont;

// The bench's own task and remark texts (BenchTexts.h).
QString TaskText(int row, int length) { return QString::fromStdU16String(mirelan::bench::BenchTaskText(row, length)); }
QString RemarkText(int row, int length) { return QString::fromStdU16String(mirelan::bench::BenchRemarkText(row, length)); }

class Texts final : public QWidget {
public:
    Texts(QWidget* parent, bool list) : QWidget(parent), m_list(list) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 160));
        const QFont normal = WindowFont();
        QFont bold = normal;
        bold.setWeight(QFont::Bold);
        QFont selected = normal;
        selected.setWeight(QFont::ExtraBold);
        selected.setUnderline(true);
        p.setPen(Qt::white);
        p.setFont(normal);
        static const char* const kCaptions[] = {
            "完", "今日のタスク", "備考", "Ver.", "今日", "設定", "Help", "CLOSE", "←", "→", "2026年12月", "日", "月",
            "火", "水", "木", "金", "土", "再表示", "平日に設定", "テーマ", "表示", "A面", "B面", "変更", "明日へ",
            "B面へ", "↑", "↓"};
        int x = 0;
        int y = 14;
        for (const char* caption : kCaptions) {
            p.drawText(x, y, QString::fromUtf8(caption));
            x += 60;
            if (x > 600) {
                x = 0;
                y += 18;
            }
        }
        for (int r = 1; r <= 10; ++r) p.drawText(8, 30 + 18 * r, QString::number(r));
        for (int d = 1; d <= 31; ++d) {
            p.setFont(d == 14 ? selected : normal);
            p.drawText(480 + (d % 7) * 20, 60 + (d / 7) * 16, QString::number(d));
        }
        if (!m_list) return;
        // What a row shows of a 99-letter task and a 19-letter remark.
        for (int r = 0; r < 10; ++r) {
            p.setFont(bold);
            p.drawText(50, 48 + 18 * r, TaskText(r, 24));
            p.setFont(normal);
            p.drawText(356, 48 + 18 * r, RemarkText(r, 7));
        }
    }

private:
    bool m_list;
};

}  // namespace

int main(int argc, char* argv[])
{
    QSet<QString> words;
    for (int i = 1; i < argc; ++i) words.insert(QString::fromLocal8Bit(argv[i]));
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    QDialog window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFont(WindowFont());
    window.setFixedSize(640, 216);
    QLabel label(QStringLiteral("今日のタスク"), &window);
    label.move(8, 8);
    if (words.contains(QStringLiteral("texts")) || words.contains(QStringLiteral("list"))) {
        auto* texts = new Texts(&window, words.contains(QStringLiteral("list")));
        texts->setGeometry(0, 0, 640, 216);
    }
    const bool filled = words.contains(QStringLiteral("filled-edits"));
    for (int r = 0; (filled || words.contains(QStringLiteral("edits"))) && r < 10; ++r) {
        auto* task = new QLineEdit(&window);
        task->setGeometry(50, 33 + 18 * r, 300, 16);
        auto* remark = new QLineEdit(&window);
        remark->setGeometry(354, 33 + 18 * r, 88, 16);
        if (filled) {
            QFont bold = window.font();
            bold.setWeight(QFont::Bold);
            task->setFont(bold);
            task->setText(TaskText(r, 99));
            remark->setText(RemarkText(r, 19));
        }
    }
    for (int b = 0; words.contains(QStringLiteral("buttons")) && b < 22; ++b) {
        auto* button = new QPushButton(QStringLiteral("再表示"), &window);
        button->setGeometry(460 + (b % 4) * 40, 10 + (b / 4) * 30, 38, 16);
    }
    for (int c = 0; words.contains(QStringLiteral("checks")) && c < 12; ++c) {
        QWidget* box = c < 10 ? static_cast<QWidget*>(new QCheckBox(&window))
                              : new QRadioButton(QStringLiteral("A面"), &window);
        box->setGeometry(30, 33 + 18 * c, 16, 16);
    }
    mirelan::ArmFirstFrameProbe(&window);
    window.show();
    return window.exec();
}
