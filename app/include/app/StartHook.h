#pragma once
// The native library's way in: called once with the JNI environment when the Java side has
// loaded the library, before the engine makes its view or runs the application.

#include <jni.h>

void vumboStartHook(JNIEnv* env);
