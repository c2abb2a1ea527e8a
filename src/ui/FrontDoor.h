#pragma once

#include <QObject>
#include <QString>

#include <string>

class QSocketNotifier;
class QWidget;

namespace mirelan {

// How a second start reaches the copy that runs: a local socket in the user's
// runtime folder, named after the data folder, so that two copies over two
// data folders each have their own. Empty when there is no runtime folder.
QString FrontDoorName(const std::string& dataFolder);

// Shows the window in front, restored when it was minimised.
void BringToFront(QWidget* window);

// The running copy's end: any connection brings the window to the front.
// Opened only by the copy that holds the data folder's lock, so a socket file
// left by a killed copy can be taken over without asking.
class FrontDoor final : public QObject {
    Q_OBJECT

public:
    FrontDoor(QWidget* window, QString name);
    ~FrontDoor() override;

    // False with the reason when the socket cannot be made; the program runs
    // on without it.
    bool Open(QString* error);

signals:
    void Knocked();

private:
    void OnConnection();

    QWidget* m_window;
    QString m_name;
    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
};

// The second copy's end: asks the running copy to come to the front. True when
// a copy answered within the time.
bool KnockFrontDoor(const QString& name, int timeoutMs = 2000);

}  // namespace mirelan
