#pragma once

#include <gsf/gsf.h>

#include <memory>

namespace textutil {

// Owning pointer for libgsf objects.
struct GObjectUnref {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, GObjectUnref>;

// Opens a container (ZIP, OLE2; after Converter has set up the libraries) over bytes in memory that outlive it; throws
// ConvertError with the reason when libgsf cannot read it.
GsfPtr<GsfInfile> openContainer(const char* data, size_t size, GsfInfile* (*open)(GsfInput*, GError**),
                                const char* damagedReason);
// The same over any input, which the container keeps a reference to.
GsfPtr<GsfInfile> openContainer(GsfInput* input, GsfInfile* (*open)(GsfInput*, GError**), const char* damagedReason);
// An open regular file as an input that reads on demand; the descriptor stays the caller's.
GsfPtr<GsfInput> inputOnFile(int fd);

}  // namespace textutil
