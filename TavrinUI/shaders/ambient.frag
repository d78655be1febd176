#version 440
// One ambient layer: a vertical gradient through three tints (top at 0, middle
// at 0.45, bottom at 1), dithered so large dark gradients show no bands.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 topTint;
    vec4 middleTint;
    vec4 bottomTint;
    float pixelWidth;
    float pixelHeight;
};

float noise(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
}

void main()
{
    float y = qt_TexCoord0.y;
    vec3 c = y < 0.45 ? mix(topTint.rgb, middleTint.rgb, y / 0.45) : mix(middleTint.rgb, bottomTint.rgb, (y - 0.45) / 0.55);
    c += noise(floor(qt_TexCoord0 * vec2(pixelWidth, pixelHeight))) / 255.0;
    fragColor = vec4(c, 1.0) * qt_Opacity;
}
