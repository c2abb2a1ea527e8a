#include "ui/CFindDlg.h"

#include <QAbstractTableModel>
#include <QInputMethodEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include "storage/TaskFile.h"
#include "ui/DialogUnits.h"

namespace mirelan {

namespace {

// The template gives the controls only; the dialog is as large as they need.
constexpr int kWidthUnits = 300;
constexpr int kHeightUnits = 160;

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

// The matches as rows of four columns. The view asks only for the rows it
// shows, so a search that matches thousands of tasks costs no more to show
// than one that matches ten.
class FoundTasksModel : public QAbstractTableModel {
public:
    explicit FoundTasksModel(const BookIndex& index, QObject* parent) : QAbstractTableModel(parent), m_index(index) {}

    void SetFound(std::vector<size_t> found)
    {
        beginResetModel();
        m_found = std::move(found);
        endResetModel();
    }
    const BookTask& Task(int row) const { return m_index.Tasks()[m_found[static_cast<size_t>(row)]]; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_found.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
        const BookTask& task = Task(index.row());
        switch (index.column()) {
        case 0:
            return task.sideB ? QStringLiteral("Ｂ面")
                              : QStringLiteral("%1/%2/%3")
                                    .arg(task.date.year)
                                    .arg(task.date.month, 2, 10, QLatin1Char('0'))
                                    .arg(task.date.day, 2, 10, QLatin1Char('0'));
        case 1: return task.entry.IsOpen() ? QStringLiteral("未") : QStringLiteral("完");
        case 2: return Q(task.entry.text);
        case 3: return Q(task.entry.remark);
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char16_t* const kHeads[] = {u"日付", u"状態", u"タスク", u"備考"};
        return section >= 0 && section < 4 ? QString::fromUtf16(kHeads[section]) : QVariant();
    }

private:
    const BookIndex& m_index;
    std::vector<size_t> m_found;
};

CFindDlg::CFindDlg(const DataRoot& root, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CFindDlg"));
    setWindowTitle(QStringLiteral("タスクの検索"));
    setFont(DialogFont());
    const DialogUnits du(font());

    // The window holds the lock while the dialog is open, so the files stay
    // as read here until it closes.
    m_index.Load(root, {});
    if (!m_index.Problems().empty()) {
        m_unreadNote = QStringLiteral("（読めないファイルが%1個あります）").arg(m_index.Problems().size());
    }

    auto* label = new QLabel(QStringLiteral("検索する語(&F):"), this);
    PlaceText(label, du.ToPixels(7, 7, 52, 10));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("query"));
    m_edit->setGeometry(du.ToPixels(60, 5, 233, 12));
    m_edit->installEventFilter(this);
    label->setBuddy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &CFindDlg::OnQueryChanged);

    m_model = new FoundTasksModel(m_index, this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("matches"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setGeometry(du.ToPixels(7, 22, 286, 112));
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsMovable(false);
    // The date and mark columns as wide as their widest text, in the font
    // the list shows it in, so that no date is cut to "2026/12/…".
    const QFontMetrics metrics(m_list->font());
    const int padding = 2 * m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + metrics.averageCharWidth() * 2;
    m_list->setColumnWidth(0, std::max(du.ToPixels(44, 0).width(),
                                       std::max(metrics.horizontalAdvance(QStringLiteral("8888/88/88")),
                                                m_list->header()->fontMetrics().horizontalAdvance(QStringLiteral("日付"))) + padding));
    m_list->setColumnWidth(1, std::max(du.ToPixels(20, 0).width(),
                                       std::max(metrics.horizontalAdvance(QStringLiteral("未")),
                                                m_list->header()->fontMetrics().horizontalAdvance(QStringLiteral("状態"))) + padding));
    m_list->setColumnWidth(2, du.ToPixels(150, 0).width());
    m_list->setAccessibleName(QStringLiteral("見つかったタスク"));
    connect(m_list, &QTreeView::doubleClicked, this, &CFindDlg::OnShowMatch);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setGeometry(du.ToPixels(7, 139, 170, 10));
    // Which files, and why, for whoever wants to mend them.
    QString problems;
    for (const std::string& problem : m_index.Problems()) problems += QString::fromStdString(problem) + QLatin1Char('\n');
    m_count->setToolTip(problems.trimmed());

    m_show = new QPushButton(QStringLiteral("表示"), this);
    m_show->setObjectName(QStringLiteral("show"));
    m_show->setAutoDefault(false);
    m_show->setGeometry(du.ToPixels(188, 137, 50, 14));
    connect(m_show, &QPushButton::clicked, this, &CFindDlg::OnShowMatch);

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    close->setGeometry(du.ToPixels(243, 137, 50, 14));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    FitDialog(this, du, kWidthUnits, kHeightUnits);

    OnQueryChanged(QString());
}

CFindDlg::~CFindDlg() = default;

std::vector<BookTask> CFindDlg::Matches() const
{
    std::vector<BookTask> tasks;
    for (int row = 0; row < m_model->rowCount(); ++row) tasks.push_back(m_model->Task(row));
    return tasks;
}

void CFindDlg::OnQueryChanged(const QString& query)
{
    const TaskMatcher matcher(query.toStdU16String());
    m_model->SetFound(m_index.Find(matcher));
    const int found = m_model->rowCount();
    // The first match is current, so Enter right after typing shows it.
    if (found > 0) m_list->setCurrentIndex(m_model->index(0, 0));
    m_show->setEnabled(found > 0);
    QString count;
    if (!matcher.Empty()) count = found > 0 ? QStringLiteral("%1件").arg(found) : QStringLiteral("見つかりません");
    m_count->setText(count + m_unreadNote);
}

void CFindDlg::OnShowMatch()
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid()) return;
    m_chosen = m_model->Task(current.row());
    accept();
}

void CFindDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        OnShowMatch();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

bool CFindDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows move through the matches while the focus stays in the edit,
    // so one can type, look and choose without leaving the keyboard's home.
    // Typing through an input method searches what is being composed too,
    // before it is committed: the edit takes the event first, and the
    // composition stands at its caret.
    if (watched == m_edit && event->type() == QEvent::InputMethod) {
        const QString preedit = static_cast<QInputMethodEvent*>(event)->preeditString();
        m_edit->event(event);
        const QString text = m_edit->text();
        const int at = m_edit->cursorPosition();
        OnQueryChanged(preedit.isEmpty() ? text : text.left(at) + preedit + text.mid(at));
        return true;
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(m_list, event);
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CFindDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOverOwner(this);
    m_edit->setFocus(Qt::OtherFocusReason);
}

}  // namespace mirelan
