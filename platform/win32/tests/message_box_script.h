#pragma once
// A message-box service for tests: it records every box it is shown and
// answers from a script, then with each box's default answer.
#include <deque>
#include <string>
#include <vector>

#include "platform/win32/MessageBox.h"

namespace Rux::test_support
{

class MessageBoxScript : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest& r) override
    {
        texts.push_back(r.text);
        styles.push_back(r.style);
        if (answers.empty())
            return Rux::DefaultMessageBoxAnswer(r.style);
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> answers;
    std::vector<std::string> texts;
    std::vector<UINT> styles;
};

} // namespace Rux::test_support
