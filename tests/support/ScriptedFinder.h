#pragma once

// The lookup dialog as the tests drive it, like the message boxes: records
// each request and answers with a pick (code, name) or a cancel.
#include "common/CodeLookup.h"

#include <optional>
#include <utility>
#include <vector>

namespace knit::test {

class ScriptedFinder final : public CodeFinderService {
public:
    bool run(const CodeFinderRequest& request, TextBox& codeBox, TextBox* nameBox) override
    {
        requests.push_back(request);
        if (!pick)
            return false;
        codeBox.setText(pick->first);
        if (nameBox)
            nameBox->setText(pick->second);
        return true;
    }
    std::vector<CodeFinderRequest> requests;
    std::optional<std::pair<QString, QString>> pick;
};

} // namespace knit::test
