#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace app {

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
  bool valid() const { return program_ != 0; }
  void Use() const { glUseProgram(program_); }
  // -1 for a uniform the driver optimised away; GL ignores writes to it.
  GLint Uniform(const char* name);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace app
