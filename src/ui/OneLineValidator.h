#pragma once

#include <QValidator>

#include <functional>

class QLineEdit;

namespace mirelan {

// Keeps a row edit to what its record can keep, whatever is typed, pasted or
// set: each run of CR, LF and TAB becomes one space, the same rule the records
// follow, and the text is fitted to the files' code page (a look-alike where
// CP932 has one, nothing where it has none), so the row always shows what the
// save will write.
class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;

    // Told the characters left out, as text, each time some are.
    using RefusedHandler = std::function<void(const QString& refused)>;
    void SetRefusedHandler(RefusedHandler handler) { m_refused = std::move(handler); }

    State validate(QString& input, int& pos) const override;

private:
    RefusedHandler m_refused;
};

// A row edit's rules: the validator above, whose refusals show as a note
// under the edit (and stay as its tooltip), and a maximum length.
void InstallRowEditRules(QLineEdit* edit, int maxChars);

// What a row edit that left characters out says: the whole note, with the
// characters' codes, stays as its tooltip; the short one shows under the row.
QString RefusedCharactersNote(const QString& refused);
QString RefusedCharactersShortNote(const QString& refused);

}  // namespace mirelan
