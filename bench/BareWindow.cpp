// The floor the start-up is measured against: the least a Qt Widgets program
// can show, with the main window's size, flags, style and font and one label
// in Japanese. Reports its first frame the same way the program does.

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include "app/FirstFrameProbe.h"
#include "ui/WindowFont.h"

int main(int, char* argv[])
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    QDialog window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFont(mirelan::WindowFont());
    window.setFixedSize(640, 216);
    QLabel label(QStringLiteral("今日のタスク"), &window);
    label.move(8, 8);
    mirelan::ArmFirstFrameProbe(&window);
    window.show();
    return window.exec();
}
