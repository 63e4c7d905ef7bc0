-- Texts of the drawing-tool dialogs of the chart screen (the font dialog's style
-- names are the chart settings dialogs' MCTT_DAT_FONT_* texts).
insert into message values
  ('MCTT_POSITION', '位置'),
  ('MCTT_LINEPROPERTY', 'ライン'),
  ('MCTT_FONT', 'フォント'),
  ('MCTT_INOUTPROPERTY', 'アウトライン / 塗りつぶし'),
  ('MCTT_DRAWALLEXTEND', '両方向に延長'),
  ('MCTT_MSG_GREATER', '%d 以上の値を入力してください。'),
  ('MCTT_SIZE', 'サイズ');
