#include "engine/foundation/core/QelProcessEntry.h"

#include "engine/foundation/core/Logger.h"

QelProcessEntry* QelProcessEntry::find(int32_t id) {
    if (processId == id) return this;
    for (BasicLink* child = firstChild; child; child = child->next)
        if (QelProcessEntry* found = static_cast<QelProcessEntry*>(child)->find(id)) return found;
    return nullptr;
}

void QelProcessEntry::dump(std::u16string prefix) {
    logMethod("QelProcessEntry::dump", format(u"%s%s %s", prefix, u"|_", exeFile));
    std::u16string childPrefix = prefix + (next ? u"| " : u"  ");
    for (BasicLink* child = firstChild; child; child = child->next)
        static_cast<QelProcessEntry*>(child)->dump(childPrefix);
}

// Called on the root with each new node.
void QelProcessEntry::attach(QelProcessEntry* node) {
    // Adoption: the root's direct children that name the new node as parent move under it, in order.
    for (BasicLink* child = firstChild; child;) {
        BasicLink* following = child->next;
        auto* entry = static_cast<QelProcessEntry*>(child);
        if (entry->parentProcessId == node->processId) {
            removeChild(entry);
            node->appendChild(entry);
        }
        child = following;
    }
    // Attachment under the parent. The listing is not one atomic snapshot, so a reused process id could
    // point into the new node's own subtree; such a node goes under the root instead of closing a loop.
    QelProcessEntry* parent = find(node->parentProcessId);
    if (!parent || node->find(parent->processId) == parent) parent = this;
    parent->appendChild(node);
}
