#pragma once
// One mounted archive: keeps its file open while the engine runs; a child of the file manager's openWads.
#include <memory>

#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/Stream.h"

class WadFile : public QelBase {
public:
    // Takes ownership of the open archive file; it is closed when the object dies.
    explicit WadFile(std::unique_ptr<Stream> file) : stream(std::move(file)) {}

    std::unique_ptr<Stream> stream;
};
