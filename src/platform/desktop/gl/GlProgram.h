#pragma once
#include "platform/desktop/gl/GlApi.h"

#include <string>
#include <unordered_map>

namespace platform::desktop {

// A linked vertex + fragment shader pair. A source that fails to compile
// leaves the program invalid (with the driver's message logged), and using
// an invalid program draws nothing.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  bool Build(const std::string& label, const char* vertexSource, const char* fragmentSource);
  // The driver keeps the shader compiler's built-in functions (several MB)
  // from the first compile on. Once the programs a frame needed are built,
  // this lets them go; a later build brings them back for as long as it
  // takes. Does nothing when no program was built since the last call.
  static void ReleaseCompiler();
  // Programs compiled so far in this process.
  static int builds();
  bool valid() const { return program_ != 0; }
  void Use() const { glUseProgram(program_); }
  // -1 for a uniform the driver optimised away; GL ignores writes to it.
  GLint Uniform(const char* name);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace platform::desktop
