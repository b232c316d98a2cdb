#include "GsfSupport.h"

#include "ConvertError.h"

namespace textutil {

GsfPtr<GsfInfile> openContainer(const char* data, size_t size, GsfInfile* (*open)(GsfInput*, GError**),
                                const char* damagedReason) {
    GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(data), gsf_off_t(size), FALSE));
    GError* err = nullptr;
    GsfPtr<GsfInfile> infile(open(input.get(), &err));  // takes its own reference to the input
    if (err) g_error_free(err);
    if (!infile) throw ConvertError(damagedReason);
    return infile;
}

}  // namespace textutil
