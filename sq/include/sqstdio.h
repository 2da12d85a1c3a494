// The io library: the "file" class, script loading and closure files, and the
// C-stdio style file primitives the engine also uses directly. Files opened
// without "b" behave as text files of the original platform: "\n" is written
// as CR LF, CR LF reads as "\n", and a 0x1A byte ends the readable data.
#ifndef RUVIMA_SQ_SQSTDIO_H
#define RUVIMA_SQ_SQSTDIO_H

#include <squirrel.h>

#ifdef __cplusplus
extern "C" {
#endif

// Seek origins, numbered as the C library's.
#define SQ_SEEK_SET 0
#define SQ_SEEK_CUR 1
#define SQ_SEEK_END 2

typedef void* SQFILE;

// Each primitive takes the file's path through the installed path mapping.
SQUIRREL_API SQFILE sqstd_fopen(const SQChar* filename, const SQChar* mode);
// Items of `size` bytes fully transferred.
SQUIRREL_API SQInteger sqstd_fread(SQUserPointer buf, SQInteger size, SQInteger count, SQFILE file);
SQUIRREL_API SQInteger sqstd_fwrite(const SQUserPointer buf, SQInteger size, SQInteger count,
                                    SQFILE file);
// 0 on success.
SQUIRREL_API SQInteger sqstd_fseek(SQFILE file, SQInteger offset, SQInteger origin);
SQUIRREL_API SQInteger sqstd_ftell(SQFILE file);
SQUIRREL_API SQInteger sqstd_fflush(SQFILE file);
SQUIRREL_API SQInteger sqstd_fclose(SQFILE file);
// Non-zero when nothing more can be read at the current position.
SQUIRREL_API SQInteger sqstd_feof(SQFILE file);

SQUIRREL_API SQRESULT sqstd_createfile(HSQUIRRELVM v, SQFILE file, SQBool own);
// Fails with the last error "not a file" unless idx holds a "file" instance (or a subclass's).
SQUIRREL_API SQRESULT sqstd_getfile(HSQUIRRELVM v, SQInteger idx, SQFILE* file);

SQUIRREL_API SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror);
SQUIRREL_API SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval,
                                   SQBool printerror);
SQUIRREL_API SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar* filename);

SQUIRREL_API SQRESULT sqstd_register_iolib(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif

#endif
