/*
 * Builds a result text by copying the template and putting the next value at each "%s". When the
 * values run out, the remaining placeholders are dropped. Text after the last placeholder is
 * copied whole.
 */
#include "measure/procedure_text.h"

namespace z9::measure {

std::string fillTemplate(std::string_view tmpl, std::initializer_list<std::string> values) {
    std::string out;
    auto it = values.begin();
    std::size_t pos = 0;
    while (pos < tmpl.size()) {
        std::size_t at = tmpl.find("%s", pos);
        if (at == std::string_view::npos) {
            out.append(tmpl.substr(pos));
            break;
        }
        out.append(tmpl.substr(pos, at - pos));
        if (it != values.end()) out.append(*it++);
        pos = at + 2;
    }
    return out;
}

}  // namespace z9::measure
