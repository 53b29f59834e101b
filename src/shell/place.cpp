/*
 * Decides when two places are the same: every field must match exactly, except the choice text,
 * which an empty value on either side lets pass.
 */
#include "shell/place.h"

namespace zemorix::shell {

bool Place::operator==(const Place& other) const {
    const bool sameChoiceText =
        choiceText.empty() || other.choiceText.empty() || choiceText == other.choiceText;
    return module == other.module && choice == other.choice && itemRow == other.itemRow &&
           item == other.item && key == other.key && resultTab == other.resultTab &&
           resultRow == other.resultRow && result == other.result && fullPage == other.fullPage &&
           insertTab == other.insertTab && sameChoiceText;
}

}  // namespace zemorix::shell
