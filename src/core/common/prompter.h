#pragma once

#include <QString>
#include <QStringList>

#include <deque>

namespace vantry::core {

enum class PromptKind { Warning, Error, Information, Confirmation };

// Buttons of a question; a set is an OR of them, the answer is one of them.
enum PromptButton : unsigned {
    NoButton = 0,
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
};

// Every message and question of the system goes through a prompter, so that core
// objects can ask without a screen and tests can answer.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptButton Ask(PromptKind kind, const QString& text, unsigned buttons) = 0;
    void Tell(PromptKind kind, const QString& text) { Ask(kind, text, Ok); }
};

// Answers from a queue and records what was asked; when the queue is empty it
// answers with the first button offered (Ok, Yes, ... in enum order).
class ScriptedPrompter final : public Prompter {
public:
    PromptButton Ask(PromptKind kind, const QString& text, unsigned buttons) override
    {
        kinds.push_back(kind);
        asked << text;
        if (!answers.empty()) {
            const PromptButton answer = answers.front();
            answers.pop_front();
            return answer;
        }
        for (unsigned b = 1; b != 0 && b <= Ignore; b <<= 1)
            if (buttons & b)
                return static_cast<PromptButton>(b);
        return NoButton;
    }

    std::deque<PromptButton> answers;
    QStringList asked;
    std::deque<PromptKind> kinds;
};

} // namespace vantry::core
