#pragma once

#include <QValidator>

namespace mirelan {

// Keeps a row edit on one line: whatever is typed, pasted or set, each run of
// CR, LF and TAB in it becomes one space, the same rule the records follow,
// so the row never holds what its record could not keep.
class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

}  // namespace mirelan
