/*
 * Construction only switches on the two closing flags of Context.
 */
#include "game/ContextBearMessage.h"

ContextBearMessage::ContextBearMessage() {
    deleteWhenClosed = true;
    skipKeyCloses = true;
}

void ContextBearMessage::build() {}
