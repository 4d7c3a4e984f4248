#pragma once
// A scripted dialog runner: records every dialog opened and answers each with
// the next scripted reply, at once or only when the test says so.

#include "host/desktop/dialogs.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace test_support {

class FakeDialogRunner final : public host::DialogRunner {
public:
    struct Shown {
        host::DialogRequest request;
        std::optional<host::DialogReply> reply;
        int polls = 0;
    };

    // Given to dialogs as they open; then `default_reply`.
    std::deque<host::DialogReply> replies;
    host::DialogReply default_reply{host::DialogStatus::Cancelled, {}, {}};
    // Set: dialogs stay open until answer().
    bool hold = false;
    std::vector<std::shared_ptr<Shown>> shown;

    std::unique_ptr<host::OpenDialog> open(const host::DialogRequest& request) override {
        auto record = std::make_shared<Shown>();
        record->request = request;
        if (!hold) {
            record->reply = replies.empty() ? default_reply : replies.front();
            if (!replies.empty()) replies.pop_front();
        }
        shown.push_back(record);
        return std::make_unique<Dialog>(record);
    }

    void answer(size_t index, host::DialogReply reply) { shown.at(index)->reply = std::move(reply); }

private:
    class Dialog final : public host::OpenDialog {
    public:
        explicit Dialog(std::shared_ptr<Shown> shown) : m_shown(std::move(shown)) {}
        std::optional<host::DialogReply> poll() override {
            ++m_shown->polls;
            return m_shown->reply;
        }

    private:
        std::shared_ptr<Shown> m_shown;
    };
};

// Installs the runner for one scope.
class DialogRunnerGuard {
public:
    explicit DialogRunnerGuard(host::DialogRunner* runner) { host::set_dialog_runner(runner); }
    ~DialogRunnerGuard() { host::set_dialog_runner(nullptr); }
    DialogRunnerGuard(const DialogRunnerGuard&) = delete;
    DialogRunnerGuard& operator=(const DialogRunnerGuard&) = delete;
};

}  // namespace test_support
