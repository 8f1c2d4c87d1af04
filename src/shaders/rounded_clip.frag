#version 440
// Draws `source` cut to a rectangle with rounded corners: `topRadius` at
// the two upper corners, `bottomRadius` at the two lower ones, with a
// one-pixel soft edge. `extent` is the rectangle's size in pixels; `origin`
// and `span` say which part of the source lies under it, in the source's
// texture coordinates ((0, 0) and (1, 1) for the whole source).

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 origin;
    vec2 span;
    vec2 extent;
    float topRadius;
    float bottomRadius;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 half_size = extent * 0.5;
    vec2 p = qt_TexCoord0 * extent - half_size;
    float radius = p.y < 0.0 ? topRadius : bottomRadius;
    vec2 q = abs(p) - (half_size - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = texture(source, origin + qt_TexCoord0 * span) * (coverage * qt_Opacity);
}
