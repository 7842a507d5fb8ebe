#include "platform/desktop/gl/GlProgram.h"

#include <vector>

#include "platform/engine/core/Debug.h"

namespace platform::desktop {
namespace {

// Whether a compile has run since the compiler was last released.
bool compilerInUse = false;
int buildCount = 0;

GLuint Compile(const std::string& label, GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> log(size_t(len > 0 ? len : 1), '\0');
  glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
  engine::Debug::LogWarning("GL shader \"" + label + "\" (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                            ") does not compile: " + log.data());
  glDeleteShader(s);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const std::string& label, const char* vertexSource, const char* fragmentSource) {
  compilerInUse = true;
  ++buildCount;
  GLuint vs = Compile(label, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(label, GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    engine::Debug::LogWarning("GL program \"" + label + "\" does not link: " + log);
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  uniforms_.clear();
  return true;
}

int GlProgram::builds() { return buildCount; }

void GlProgram::ReleaseCompiler() {
  if (!compilerInUse) return;
  compilerInUse = false;
#ifdef TRAMLINE_GLES
  glReleaseShaderCompiler();
#else
  // Core since 4.1; older contexts have it from the ES 2 compatibility extension.
  if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
#endif
}

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint loc = program_ ? glGetUniformLocation(program_, name) : -1;
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace platform::desktop
