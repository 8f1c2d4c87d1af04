#version 440
// One direction of a Gaussian blur (17 taps, sigma 4 taps apart): run once
// across and once down. `texelStep` is the distance between two taps in the
// blur's direction, in texture coordinates.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    // exp(-i * i / (2 * 4 * 4)) for i = 0..8, divided by their sum over -8..8.
    const float weights[9] = float[9](0.103153, 0.099979, 0.091032, 0.077864, 0.062565,
                                      0.047227, 0.033489, 0.022308, 0.013960);
    vec4 sum = texture(source, qt_TexCoord0) * weights[0];
    for (int i = 1; i < 9; ++i) {
        vec2 offset = texelStep * float(i);
        sum += (texture(source, qt_TexCoord0 + offset) + texture(source, qt_TexCoord0 - offset)) * weights[i];
    }
    fragColor = sum * qt_Opacity;
}
