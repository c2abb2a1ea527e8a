#include "ui/OneLineValidator.h"

#include "storage/TaskRecord.h"

namespace mirelan {

QValidator::State OneLineValidator::validate(QString& input, int& pos) const
{
    const std::u16string text = input.toStdU16String();
    const std::u16string flat = OneLineField(text);
    if (flat != text) {
        // The caret keeps its place in the text: the part before it shrinks
        // exactly as that part alone would.
        pos = static_cast<int>(OneLineField(std::u16string_view(text).substr(0, static_cast<size_t>(pos))).size());
        input = QString::fromStdU16String(flat);
    }
    return Acceptable;
}

}  // namespace mirelan
