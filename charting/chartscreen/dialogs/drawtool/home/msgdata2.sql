-- Texts of the drawing-tool, font, XY-axis and data-window dialogs of the chart screen.
insert into message values
  ('MCTT_POSITION', '位置'),
  ('MCTT_LINEPROPERTY', 'ライン'),
  ('MCTT_FONT', 'フォント'),
  ('MCTT_INOUTPROPERTY', 'アウトライン / 塗りつぶし'),
  ('MCTT_DRAWALLEXTEND', '両方向に延長'),
  ('MCTT_MSG_GREATER', '%d 以上の値を入力してください。'),
  ('MCTT_SIZE', 'サイズ'),
  ('MCTT_DAT_FONT_REGULAR', '標準'),
  ('MCTT_DAT_FONT_BOLD', '太字'),
  ('MCTT_DAT_FONT_ITALIC', '斜体'),
  ('MCTT_DAT_FONT_ITALICBOLD', '太字 斜体');
