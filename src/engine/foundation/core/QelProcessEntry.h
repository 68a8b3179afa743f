#pragma once
// One node of the process tree of the system report: a running process whose children are the processes
// it started.
#include <cstdint>
#include <string>

#include "engine/foundation/objects/QelBase.h"

class QelProcessEntry : public QelBase {
public:
    // A node that stands for no process: id -1, parent id 0, empty name.
    QelProcessEntry() = default;
    QelProcessEntry(int32_t id, int32_t parentId, const std::u16string& name)
        : processId(id), parentProcessId(parentId), exeFile(name) {}

    // This node when its process id matches, else the first match depth-first through the children in
    // list order; null when none.
    QelProcessEntry* find(int32_t id);
    // Logs "<prefix>|_ <name>" and then every child with the prefix extended by "| " when this node has a
    // next sibling, else by two blanks.
    void dump(std::u16string prefix);

    // Builds the tree of the given processes under a root node that stands for no process: a process
    // listed before its parent is moved under the parent when that arrives; one whose parent is not listed
    // hangs under the root. The caller owns the root.
    struct Record {
        int32_t processId;
        int32_t parentProcessId;
        std::u16string exeFile;
    };
    template <typename Records>
    static QelProcessEntry* buildTree(const Records& records) {
        auto* root = new QelProcessEntry();
        for (const auto& record : records)
            root->attach(new QelProcessEntry(record.processId, record.parentProcessId, record.exeFile));
        return root;
    }

    int32_t processId = -1;
    int32_t parentProcessId = 0;
    std::u16string exeFile;

private:
    void attach(QelProcessEntry* node);
};
