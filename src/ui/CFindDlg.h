#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "storage/BookSearch.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace mirelan {

class DataRoot;
class FoundTasksModel;

// "タスクの検索": finds tasks of every day and of Side B as one types. The book
// is read once when the dialog opens; each key then searches memory only, so
// typing stays quick over years of day files. Enter, a double click or "表示"
// chooses the current match and closes the dialog; the window then shows it.
class CFindDlg : public QDialog {
    Q_OBJECT

public:
    CFindDlg(const DataRoot& root, QWidget* parent = nullptr);
    ~CFindDlg() override;

    QLineEdit* Edit() const { return m_edit; }
    QTreeView* List() const { return m_list; }
    QLabel* Count() const { return m_count; }
    // The tasks the list shows now, in its order.
    std::vector<BookTask> Matches() const;
    // The task chosen; none until the dialog is accepted.
    const std::optional<BookTask>& Chosen() const { return m_chosen; }

    void OnQueryChanged(const QString& query);
    // Chooses the current match, if there is one, and closes.
    void OnShowMatch();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    BookIndex m_index;
    FoundTasksModel* m_model = nullptr;
    QLineEdit* m_edit = nullptr;
    QTreeView* m_list = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_show = nullptr;
    QString m_unreadNote;
    std::optional<BookTask> m_chosen;
};

}  // namespace mirelan
